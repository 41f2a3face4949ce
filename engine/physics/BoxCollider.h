#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A box of `size` metres (before scale) around `center`.
class BoxCollider final : public Collider {
 public:
  Vec3 center{0};
  Vec3 size{1};

  ShapeSettings LocalShape() const override;
  Vec3 Center() const override { return center; }

  static void Register(reflect::Registry& r);
};

}  // namespace engine
