#pragma once

#include <functional>
#include <memory>

#include "engine/physics/Collider.h"

namespace engine {

struct TriangleMesh;

/// Triangles as a collider, in the object's own space. Without `sharedMesh` it takes the mesh its
/// object draws, from the mesh provider the renderer installs. On a dynamic body, or with `convex`, it
/// collides as the convex hull of its vertices.
class MeshCollider final : public Collider {
 public:
  std::shared_ptr<const TriangleMesh> sharedMesh;
  bool convex = false;

  ShapeSettings LocalShape() const override;
  Vec3 Center() const override { return Vec3(0); }
  void OnEnable() override;

  using MeshProvider = std::function<std::shared_ptr<const TriangleMesh>(const GameObject&)>;
  /// How a collider without a mesh finds the one its object draws (set by the renderer; none by default).
  static void SetMeshProvider(MeshProvider provider);
  /// The mesh the provider gives for `object`, or nullptr.
  static std::shared_ptr<const TriangleMesh> RenderMeshOf(const GameObject& object);

  static void Register(reflect::Registry& r);
};

}  // namespace engine
