/*
 * Hands the capsule's fields to the physics shape as they are and registers them for reflection.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/reflect/Registry.h"

namespace engine {

ShapeSettings CapsuleCollider::LocalShape() const {
  ShapeSettings s;
  s.type = ShapeType::Capsule;
  s.radius = radius;
  s.height = height;
  // Goes through as is; ScaleShape clamps it to 0..2 before indexing by it.
  s.axis = direction;
  return s;
}

void CapsuleCollider::Register(reflect::Registry& r) {
  r.Component<CapsuleCollider>("engine::CapsuleCollider")
      .Base<Collider>()
      .Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

}  // namespace engine
