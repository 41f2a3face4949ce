#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

/// Appends the surface of `shape` (centred on its own origin) placed by `toWorld` as triangles, front
/// faces clockwise seen from outside. Spheres and capsules come out as coarse polyhedra (enough for
/// navigation building). Meshes are scaled by their meshScale first. Mirroring transforms keep the
/// winding right.
void AppendShapeTriangles(const ShapeSettings& shape, const Mat4& toWorld, std::vector<Vec3>& vertices,
                          std::vector<std::uint32_t>& indices);

}  // namespace engine
