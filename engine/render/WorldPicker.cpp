#include "engine/render/WorldPicker.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

GameObject* PickWorldObject(Vec2 screenPoint) {
  const Camera* camera = Camera::Main();
  // Called from the event system's frame hook, where a physics system must not be made on the fly.
  if (!camera || !Runtime::Current().GetSubsystem<PhysicsSystem>()) return nullptr;
  const Ray ray = camera->ScreenPointToRay(screenPoint);
  RaycastHit hit;
  const float reach = camera->farClipPlane - camera->nearClipPlane;
  if (!Physics::Raycast(ray.origin, ray.direction, hit, reach > 0 ? reach : Physics::kInfinity)) return nullptr;
  return hit.collider ? hit.collider->GetGameObject() : nullptr;
}

}  // namespace engine
