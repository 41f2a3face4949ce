#pragma once
// Holds the mesh an object is drawn with (and that a mesh collider may be built from): one set in code,
// or one generated from `primitive` on first use.

#include <memory>

#include "engine/core/Component.h"
#include "engine/fx/Mesh.h"

namespace engine {

namespace reflect {
class Registry;
}

class MeshFilter : public Component {
 public:
  PrimitiveType primitive = PrimitiveType::None;

  /// The shared mesh; generated from `primitive` on first use when none was set (null for None).
  std::shared_ptr<Mesh> GetSharedMesh();
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }
  /// This filter's own copy of the mesh, made on first use, to change without touching others.
  std::shared_ptr<Mesh> GetMesh();

  static void Register(reflect::Registry& registry);

 private:
  std::shared_ptr<Mesh> m_mesh;
  std::weak_ptr<Mesh> m_ownCopy;
};

}  // namespace engine
