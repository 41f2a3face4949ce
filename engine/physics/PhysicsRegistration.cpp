/*
 * Registers the physics components and connects scene loading to the project's layer names.
 */
#include "engine/physics/PhysicsRegistration.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

// The resolver only runs when a name is looked up, so registering does not itself read the layer
// file.
void RegisterPhysicsTypes(reflect::Registry& registry) {
  // Objects in scene data may name their layer.
  SceneBuilder::SetLayerResolver([](const std::string& name) { return LayerMask::NameToLayer(name); });
  Rigidbody::Register(registry);
  // Before the four shapes, which name Collider as their base.
  Collider::Register(registry);
  BoxCollider::Register(registry);
  SphereCollider::Register(registry);
  CapsuleCollider::Register(registry);
  MeshCollider::Register(registry);
}

}  // namespace engine
