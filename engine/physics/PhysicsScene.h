#pragma once

#include <limits>
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

/// Handle of one physics world of the running game: the default world (0) or a scene's local world.
/// A handle outlives its world harmlessly: it just stops being valid.
struct PhysicsScene {
  int slot = -1;

  bool IsValid() const;
  /// Steps this world by `step` seconds now, with its callbacks. False if the world is gone.
  bool Simulate(float step) const;
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = ~(1 << 2),
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask = ~0,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  bool operator==(const PhysicsScene&) const = default;
};

}  // namespace engine
