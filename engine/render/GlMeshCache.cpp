/*
 * Keeps one set of GL buffers for each mesh address. Get checksums the mesh on every call and runs
 * Upload only when the mesh or its data differs from what the entry recorded. Entries hold weak
 * pointers, so the cache does not keep a mesh alive; DropUnused frees the buffers of those that
 * have gone.
 */
#include "engine/render/GlMeshCache.h"

#include <cstring>
#include <vector>

#include "engine/fx/Mesh.h"

namespace engine {
namespace {

// FNV-1a hash. The running value `h` is passed in and returned, so that Checksum can chain several
// arrays into one sum.
std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

std::uint64_t Checksum(const Mesh& m) {
  std::uint64_t h = 14695981039346656037ull;
  h = Fnv(h, m.vertices.data(), m.vertices.size() * sizeof(Vec3));
  h = Fnv(h, m.normals.data(), m.normals.size() * sizeof(Vec3));
  h = Fnv(h, m.triangles.data(), m.triangles.size() * sizeof(std::uint32_t));
  return h;
}

}  // namespace

GlMeshCache::~GlMeshCache() {
  for (auto& [key, entry] : m_entries) Free(entry.buffers);
}

void GlMeshCache::Free(Buffers& b) {
  if (b.vao) gl::api.DeleteVertexArrays(1, &b.vao);
  if (b.vertexBuffer) gl::api.DeleteBuffers(1, &b.vertexBuffer);
  if (b.indexBuffer) gl::api.DeleteBuffers(1, &b.indexBuffer);
  // Zeroed names mark the buffers as absent, so a repeated Free does nothing and an Upload would
  // generate new ones.
  b = Buffers{};
}

void GlMeshCache::Upload(const Mesh& mesh, Buffers& b) {
  if (!b.vao) {
    gl::api.GenVertexArrays(1, &b.vao);
    gl::api.GenBuffers(1, &b.vertexBuffer);
    gl::api.GenBuffers(1, &b.indexBuffer);
  }
  std::vector<float> data;
  data.reserve(mesh.vertices.size() * 6);
  // Normals are used only when there is exactly one per vertex; otherwise every vertex gets an
  // upward normal, which also keeps the index below in range.
  const bool normals = mesh.normals.size() == mesh.vertices.size();
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vec3 p = mesh.vertices[i];
    const Vec3 n = normals ? mesh.normals[i] : Vec3(0, 1, 0);
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }
  // Indices past the vertex list would read outside the buffer: such triangles are left out.
  std::vector<std::uint32_t> indices;
  indices.reserve(mesh.triangles.size());
  // Stops before an incomplete last triangle: 8 indices give two triangles and the last two are
  // ignored.
  for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    const std::uint32_t a = mesh.triangles[t], bb = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
    const auto n = static_cast<std::uint32_t>(mesh.vertices.size());
    if (a < n && bb < n && c < n) indices.insert(indices.end(), {a, bb, c});
  }
  gl::api.BindVertexArray(b.vao);
  gl::api.BindBuffer(GL_ARRAY_BUFFER, b.vertexBuffer);
  gl::api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  gl::api.EnableVertexAttribArray(0);
  // Each vertex is six floats, 24 bytes: the position at byte 0 and the normal at byte 12.
  gl::api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  gl::api.EnableVertexAttribArray(1);
  gl::api.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  // The index buffer binding is stored in the vertex array, so it must be bound while b.vao is.
  // Unbinding the vertex array afterwards keeps later index buffer binds from changing it.
  gl::api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indexBuffer);
  gl::api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
  gl::api.BindVertexArray(0);
  b.indexCount = static_cast<GLsizei>(indices.size());
}

const GlMeshCache::Buffers& GlMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
  // A mesh not seen before gets an empty entry here, whose zero vao forces the upload. The
  // returned reference survives later insertions into the map, but not the entry's removal by
  // DropUnused.
  Entry& e = m_entries[mesh.get()];
  const std::uint64_t sum = Checksum(*mesh);
  // A new mesh may sit at the address of a freed one: the weak pointer tells them apart.
  if (e.mesh.lock() != mesh || e.checksum != sum || !e.buffers.vao) {
    e.mesh = mesh;
    e.checksum = sum;
    Upload(*mesh, e.buffers);
  }
  return e.buffers;
}

void GlMeshCache::DropUnused() {
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    if (it->second.mesh.expired()) {
      Free(it->second.buffers);
      it = m_entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
