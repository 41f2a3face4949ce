#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// One hit of a ray query. Pointers are valid until something is destroyed (keep Refs across frames).
struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;  ///< metres from the ray's origin
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  ///< the body the collider moves with, or nullptr
  Transform* transform = nullptr;  ///< the collider's
};

}  // namespace engine
