/*
 * Supplies a triangle mesh as the collider's shape, taking the one its object draws when none was
 * set; the provider that finds it is one function shared by all mesh colliders.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/TriangleMesh.h"
#include "engine/reflect/Registry.h"

namespace engine {
namespace {

MeshCollider::MeshProvider& Provider() {
  static MeshCollider::MeshProvider provider;
  return provider;
}

}  // namespace

void MeshCollider::SetMeshProvider(MeshProvider provider) { Provider() = std::move(provider); }

std::shared_ptr<const TriangleMesh> MeshCollider::RenderMeshOf(const GameObject& object) {
  return Provider() ? Provider()(object) : nullptr;
}

void MeshCollider::OnEnable() {
  // Done before Collider::OnEnable queues the collider, so the mesh is in place when its shape is
  // read. It stays null without a provider.
  if (!sharedMesh) sharedMesh = RenderMeshOf(*GetGameObject());
  Collider::OnEnable();
}

ShapeSettings MeshCollider::LocalShape() const {
  ShapeSettings s;
  s.type = ShapeType::Mesh;
  s.mesh = sharedMesh;
  s.convex = convex;
  return s;
}

void MeshCollider::Register(reflect::Registry& r) {
  r.Component<MeshCollider>("engine::MeshCollider").Base<Collider>().Field("convex", &MeshCollider::convex);
}

}  // namespace engine
