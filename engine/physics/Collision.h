#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};         ///< from the other collider towards this one
  float separation = 0;   ///< metres; negative while overlapping
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

/// What OnCollisionEnter hears about the other side of a new contact. Pointers are valid during the call.
struct Collision {
  Collider* collider = nullptr;    ///< the other collider
  Rigidbody* rigidbody = nullptr;  ///< the body it moves with, or nullptr when it is static
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  Vec3 relativeVelocity{0};        ///< the other's velocity minus this one's, just before they met (m/s)
  Vec3 impulse{0};                 ///< total impulse this side received in the step (N·s)
  std::vector<ContactPoint> contacts;
};

}  // namespace engine
