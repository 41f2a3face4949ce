#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Triangles in a mesh's own space, for mesh colliders and navigation builds: three indices a triangle,
/// front faces wound clockwise when seen from outside (the renderer's convention). Shared read-only.
struct TriangleMesh {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;

  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  /// Every index in range and a whole number of triangles.
  bool IsValid() const {
    if (indices.size() % 3 != 0) return false;
    for (std::uint32_t i : indices)
      if (i >= vertices.size()) return false;
    return true;
  }
};

}  // namespace engine
