/*
 * Generates the primitive shapes as triangle meshes and computes mesh bounds. CreatePrimitive
 * chooses a shape and has a Builder append its parts: flat grids, surfaces turned about the y
 * axis, and discs. Each part numbers its triangles from the vertex count at its start, so parts
 * can be stacked in one mesh. Parts share no vertices, which keeps the edges between them sharp
 * because each side has its own normals. The bounds are computed last, once all vertices exist.
 */
#include "engine/fx/Mesh.h"

#include <cmath>

#include "engine/reflect/Registry.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 16;     // pole to pole on a sphere

// Appends geometry to `m`, which must outlive it.
struct Builder {
  Mesh& m;
  // Pushes to all three arrays together so that one index fits position, normal and texture
  // coordinate.
  std::uint32_t Add(Vec3 p, Vec3 n, Vec2 t) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(t);
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
  }
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m.triangles.insert(m.triangles.end(), {a, b, c}); }

  /// A flat rectangle centred at `c` facing `n`, spanning `u` and `v` (cross(u, v) = n), cut into cells.
  void Face(Vec3 c, Vec3 n, Vec3 u, Vec3 v, int cells = 1) {
    // Taken before any vertex is added; the box calls Face six times on the same mesh.
    const std::uint32_t first = static_cast<std::uint32_t>(m.vertices.size());
    for (int j = 0; j <= cells; ++j)
      for (int i = 0; i <= cells; ++i) {
        const float s = static_cast<float>(i) / cells, t = static_cast<float>(j) / cells;
        Add(c + u * (s - 0.5f) + v * (t - 0.5f), n, {s, t});
      }
    // Rows hold cells + 1 vertices: with 10 cells, at(2, 1) is first + 1 * 11 + 2 = first + 13.
    const auto at = [&](int i, int j) { return first + static_cast<std::uint32_t>(j * (cells + 1) + i); };
    for (int j = 0; j < cells; ++j)
      for (int i = 0; i < cells; ++i) {
        // Both triangles of a cell wind from u towards v, so they face cross(u, v), which is `n`.
        Tri(at(i, j), at(i + 1, j), at(i, j + 1));
        Tri(at(i, j + 1), at(i + 1, j), at(i + 1, j + 1));
      }
  }

  struct ProfilePoint {
    float y, radius;
    Vec2 normal;  ///< (outward, up) in the profile plane
  };
  /// A surface of revolution about y from a profile running bottom to top. Rings of radius 0 (poles)
  /// get one triangle per segment, so no triangle is degenerate.
  void Lathe(const std::vector<ProfilePoint>& profile) {
    // The profile needs at least two points, as the texture's vertical coordinate divides by size
    // - 1. Each ring has kSegments + 1 vertices: the last repeats the first position so the
    // texture can end at 1 there instead of jumping back to 0.
    const std::uint32_t first = static_cast<std::uint32_t>(m.vertices.size());
    for (std::size_t r = 0; r < profile.size(); ++r)
      for (int s = 0; s <= kSegments; ++s) {
        const float a = 2 * kPi * s / kSegments;
        const ProfilePoint& p = profile[r];
        Add({p.radius * std::cos(a), p.y, p.radius * std::sin(a)},
            math::Normalize(Vec3(p.normal.x * std::cos(a), p.normal.y, p.normal.x * std::sin(a))),
            {static_cast<float>(s) / kSegments, static_cast<float>(r) / (profile.size() - 1)});
      }
    const auto at = [&](std::size_t r, int s) { return first + static_cast<std::uint32_t>(r * (kSegments + 1) + s); };
    for (std::size_t r = 0; r + 1 < profile.size(); ++r)
      for (int s = 0; s < kSegments; ++s) {
        // The first triangle has two corners on ring r and the second has two on ring r + 1, so
        // each is left out when that ring is a pole. A sphere has 16 bands of 48 triangles less 24
        // at each pole, 720 in all.
        if (profile[r].radius > 0) Tri(at(r, s), at(r + 1, s), at(r, s + 1));
        if (profile[r + 1].radius > 0) Tri(at(r, s + 1), at(r + 1, s), at(r + 1, s + 1));
      }
  }

  /// A flat disc at height y, facing up (`up`) or down.
  void Disc(float y, float radius, bool up) {
    const Vec3 n(0, up ? 1.0f : -1.0f, 0);
    const std::uint32_t centre = Add({0, y, 0}, n, {0.5f, 0.5f});
    for (int s = 0; s <= kSegments; ++s) {
      const float a = 2 * kPi * s / kSegments;
      Add({radius * std::cos(a), y, radius * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    // Going from a to b turns from +x towards +z, which faces down, so the upward disc swaps the
    // two.
    for (int s = 0; s < kSegments; ++s) {
      const std::uint32_t a = centre + 1 + s, b = centre + 2 + s;
      if (up)
        Tri(centre, b, a);
      else
        Tri(centre, a, b);
    }
  }
};

/// Half a sphere's profile: from angle `from` to `to` (radians above the equator) around centre height `cy`.
void Arc(std::vector<Builder::ProfilePoint>& out, float cy, float radius, float from, float to, int steps) {
  // Adds steps + 1 points, both ends included.
  for (int i = 0; i <= steps; ++i) {
    const float phi = from + (to - from) * i / steps;
    // The cosine of a rounded pi / 2 is not exactly 0, so the radius at a pole is set to 0 for
    // Lathe's test to recognise it.
    const float c = i == 0 && from == -kPi / 2 ? 0 : (i == steps && to == kPi / 2 ? 0 : std::cos(phi));
    out.push_back({cy + radius * std::sin(phi), radius * c, {std::cos(phi), std::sin(phi)}});
  }
}

}  // namespace

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    m_min = m_max = Vec3(0);
    return;
  }
  // Starts from a real vertex, not from zero, so that the bounds of a mesh away from the origin do
  // not stretch to include it.
  m_min = m_max = vertices[0];
  for (const Vec3& v : vertices) {
    m_min = glm::min(m_min, v);
    m_max = glm::max(m_max, v);
  }
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
  auto mesh = std::make_shared<Mesh>();
  Builder b{*mesh};
  switch (type) {
    // Leaves the mesh unnamed and empty, with zero bounds.
    case PrimitiveType::None: break;
    case PrimitiveType::Box: {
      mesh->name = "Box";
      const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      for (int a = 0; a < 3; ++a)
        for (float sign : {1.0f, -1.0f}) {
          const Vec3 n = axes[a] * sign;
          const Vec3 u = axes[(a + 1) % 3];
          // Taking v as cross(n, u) makes cross(u, v) equal n for either sign. For the +x face, u
          // is y and v is z. Six faces of four vertices give 24 vertices and 12 triangles.
          b.Face(n * 0.5f, n, u, math::Cross(n, u));
        }
      break;
    }
    case PrimitiveType::Sphere: {
      mesh->name = "Sphere";
      std::vector<Builder::ProfilePoint> profile;
      Arc(profile, 0, 0.5f, -kPi / 2, kPi / 2, kRings);
      b.Lathe(profile);
      break;
    }
    case PrimitiveType::Capsule: {
      mesh->name = "Capsule";
      std::vector<Builder::ProfilePoint> profile;
      // The two half circles are centred at y = -0.5 and 0.5. Lathe joins the last ring of the
      // lower one to the first of the upper one, which forms the straight wall.
      Arc(profile, -0.5f, 0.5f, -kPi / 2, 0, kRings / 2);
      Arc(profile, 0.5f, 0.5f, 0, kPi / 2, kRings / 2);
      b.Lathe(profile);
      break;
    }
    case PrimitiveType::Cylinder: {
      mesh->name = "Cylinder";
      b.Lathe({{-1, 0.5f, {1, 0}}, {1, 0.5f, {1, 0}}});
      b.Disc(1, 0.5f, true);
      b.Disc(-1, 0.5f, false);
      break;
    }
    case PrimitiveType::Cone: {
      mesh->name = "Cone";
      // The side's outward normal leans up by the slope: 0.5 of radius lost over 2 of height.
      const Vec2 side = glm::normalize(Vec2(2, 0.5f));
      // The apex is a whole ring of radius 0 rather than one vertex, so each segment keeps its own
      // outward normal there.
      b.Lathe({{-1, 0.5f, side}, {1, 0, side}});
      b.Disc(-1, 0.5f, false);
      break;
    }
    case PrimitiveType::Plane:
      mesh->name = "Plane";
      // u runs along z and v along x because cross(z, x) points up; swapping them would turn the
      // plane face down.
      b.Face(Vec3(0), {0, 1, 0}, {0, 0, 10}, {10, 0, 0}, 10);
      break;
    case PrimitiveType::Quad:
      mesh->name = "Quad";
      b.Face(Vec3(0), {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
      break;
  }
  mesh->RecalculateBounds();
  return mesh;
}

// A new PrimitiveType needs a value here as well as a case in CreatePrimitive.
void RegisterPrimitiveType(reflect::Registry& r) {
  r.Enum<PrimitiveType>("engine::PrimitiveType")
      .Value("None", PrimitiveType::None)
      .Value("Box", PrimitiveType::Box)
      .Value("Sphere", PrimitiveType::Sphere)
      .Value("Capsule", PrimitiveType::Capsule)
      .Value("Cylinder", PrimitiveType::Cylinder)
      .Value("Cone", PrimitiveType::Cone)
      .Value("Plane", PrimitiveType::Plane)
      .Value("Quad", PrimitiveType::Quad);
}

}  // namespace engine
