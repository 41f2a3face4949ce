/*
 * Turns the box's `size` into a physics shape and registers both fields for reflection.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/reflect/Registry.h"

namespace engine {

ShapeSettings BoxCollider::LocalShape() const {
  ShapeSettings s;
  s.type = ShapeType::Box;
  // A size of 1 on an axis gives a half extent of 0.5.
  s.halfExtents = size * 0.5f;
  return s;
}

void BoxCollider::Register(reflect::Registry& r) {
  r.Component<BoxCollider>("engine::BoxCollider")
      .Base<Collider>()
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size);
}

}  // namespace engine
