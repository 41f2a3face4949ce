#pragma once
// GPU copies of meshes: vertex and index buffers made on a mesh's first draw and made again when its
// data changes (a checksum of the data is compared each frame), dropped once the mesh is gone. Private
// to engine/render; needs a current GL context for its whole life.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Gl.h"

namespace engine {

class Mesh;

class GlMeshCache {
 public:
  struct Buffers {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
  };

  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  /// The buffers of `mesh`, uploaded if new or changed. Vertex inputs: 0 position, 1 normal.
  const Buffers& Get(const std::shared_ptr<Mesh>& mesh);
  /// Frees the buffers of meshes that no longer exist.
  void DropUnused();

 private:
  struct Entry {
    std::weak_ptr<Mesh> mesh;
    std::uint64_t checksum = 0;
    Buffers buffers;
  };
  static void Upload(const Mesh& mesh, Buffers& buffers);
  static void Free(Buffers& buffers);
  std::unordered_map<const Mesh*, Entry> m_entries;
};

}  // namespace engine
