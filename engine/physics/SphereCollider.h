#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A sphere of `radius` metres around `center`; scaled by the largest axis of its object's scale.
class SphereCollider final : public Collider {
 public:
  Vec3 center{0};
  float radius = 0.5f;

  ShapeSettings LocalShape() const override;
  Vec3 Center() const override { return center; }

  static void Register(reflect::Registry& r);
};

}  // namespace engine
