#pragma once
// Triangle mesh data for drawing and for mesh colliders: positions, outward normals, texture
// coordinates and triangles as index triples. A triangle (a, b, c) faces the side towards which
// cross(b - a, c - a) points, so triangles run clockwise seen from the front in the engine's left-handed
// frame.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

namespace reflect {
class Registry;
}

enum class PrimitiveType {
  None,
  Box,       ///< 1 × 1 × 1, centred
  Sphere,    ///< diameter 1
  Capsule,   ///< height 2 along y, radius 0.5
  Cylinder,  ///< height 2 along y, radius 0.5, capped
  Cone,      ///< height 2 along y: base of radius 0.5 at y = -1 (capped), apex at y = 1
  Plane,     ///< 10 × 10 in x and z, facing up, 10 × 10 cells
  Quad,      ///< 1 × 1 in x and y, facing -z (towards a camera looking along +z)
};

void RegisterPrimitiveType(reflect::Registry& registry);

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<std::uint32_t> triangles;  ///< three indices per triangle

  Vec3 BoundsMin() const { return m_min; }
  Vec3 BoundsMax() const { return m_max; }
  /// Recomputes the bounds after the vertices changed.
  void RecalculateBounds();
  int TriangleCount() const { return static_cast<int>(triangles.size() / 3); }

  /// A new mesh of the primitive shape (None gives an empty mesh).
  static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);

 private:
  Vec3 m_min{0};
  Vec3 m_max{0};
};

}  // namespace engine
