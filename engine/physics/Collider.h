#pragma once
// Base of the colliders. A collider moves with the nearest enabled Rigidbody on its object or above it
// (several colliders under one body make a compound body); without one it is static. Disabling a
// collider takes it out of the world and ends its trigger overlaps at once.

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

namespace reflect {
class Registry;
}

class Rigidbody;

class Collider : public Behaviour {
 public:
  /// Reports overlaps (OnTriggerEnter/Exit) instead of colliding.
  bool isTrigger = false;

  /// The body this collider moves with, or nullptr when it is static.
  Rigidbody* AttachedRigidbody() const;
  /// The shape in the collider's own space, before its object's scale, centred on Center().
  virtual ShapeSettings LocalShape() const = 0;
  /// Centre of the shape in the object's local space.
  virtual Vec3 Center() const = 0;
  /// The shape's surface in world space (as the world sees it now), for navigation builds.
  void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices) const;

  void OnEnable() override;
  void OnDisable() override;

  static void Register(reflect::Registry& r);

 private:
  friend class PhysicsSystem;
  int m_record = -1;
};

}  // namespace engine
