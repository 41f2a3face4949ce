#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/ShapeTriangles.h"
#include "engine/reflect/Registry.h"

namespace engine {

void Collider::OnEnable() { PhysicsSystem::Current().Add(*this); }
void Collider::OnDisable() { PhysicsSystem::Current().Remove(*this); }

Rigidbody* Collider::AttachedRigidbody() const { return PhysicsSystem::Current().AttachedRigidbody(*this); }

void Collider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices) const {
  const Transform& t = *GetTransform();
  ShapeSettings shape = LocalShape();
  // The object's matrix carries the scale; primitives are built at their unscaled size under it, which
  // stretches spheres and capsules with the object (close enough for navigation geometry).
  Mat4 toWorld = t.LocalToWorldMatrix() * glm::translate(Mat4(1), Center());
  AppendShapeTriangles(shape, toWorld, vertices, indices);
}

void Collider::Register(reflect::Registry& r) {
  r.AbstractComponent<Collider>("engine::Collider").Field("isTrigger", &Collider::isTrigger);
}

}  // namespace engine
