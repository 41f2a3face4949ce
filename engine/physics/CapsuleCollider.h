#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A capsule `height` metres long end to end (caps included) along axis `direction` (0 x, 1 y, 2 z).
class CapsuleCollider final : public Collider {
 public:
  Vec3 center{0};
  float radius = 0.5f;
  float height = 2;
  int direction = 1;

  ShapeSettings LocalShape() const override;
  Vec3 Center() const override { return center; }

  static void Register(reflect::Registry& r);
};

}  // namespace engine
