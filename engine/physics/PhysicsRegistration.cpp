#include "engine/physics/PhysicsRegistration.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes(reflect::Registry& registry) {
  Rigidbody::Register(registry);
  Collider::Register(registry);
  BoxCollider::Register(registry);
  SphereCollider::Register(registry);
  CapsuleCollider::Register(registry);
  MeshCollider::Register(registry);
}

}  // namespace engine
