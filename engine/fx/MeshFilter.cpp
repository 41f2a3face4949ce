/*
 * Creates a filter's mesh lazily and copies it before the caller changes it.
 */
#include "engine/fx/MeshFilter.h"

#include "engine/reflect/Registry.h"

namespace engine {

// Once a mesh exists, changing `primitive` has no effect on it.
std::shared_ptr<Mesh> MeshFilter::GetSharedMesh() {
  if (!m_mesh && primitive != PrimitiveType::None) m_mesh = Mesh::CreatePrimitive(primitive);
  return m_mesh;
}

// The weak reference marks which mesh is already this filter's copy; after SetSharedMesh supplies
// another, the next call copies again.
std::shared_ptr<Mesh> MeshFilter::GetMesh() {
  std::shared_ptr<Mesh> shared = GetSharedMesh();
  if (!shared || shared == m_ownCopy.lock()) return shared;
  m_mesh = std::make_shared<Mesh>(*shared);
  m_ownCopy = m_mesh;
  return m_mesh;
}

void MeshFilter::Register(reflect::Registry& r) {
  r.Component<MeshFilter>("engine::MeshFilter").Field("primitive", &MeshFilter::primitive);
}

}  // namespace engine
