/*
 * Turns the collider's radius into an unscaled sphere ShapeSettings, leaving out center, which
 * Center() reports separately, and registers both fields for data.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/reflect/Registry.h"

namespace engine {

ShapeSettings SphereCollider::LocalShape() const {
  ShapeSettings s;
  s.type = ShapeType::Sphere;
  s.radius = radius;
  return s;
}

void SphereCollider::Register(reflect::Registry& r) {
  r.Component<SphereCollider>("engine::SphereCollider")
      .Base<Collider>()
      .Field("center", &SphereCollider::center)
      .Field("radius", &SphereCollider::radius);
}

}  // namespace engine
