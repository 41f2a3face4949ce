#include "engine/physics/ShapeTriangles.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/TriangleMesh.h"

namespace engine {
namespace {

constexpr int kSegments = 12;  // around the axis of spheres and capsules
constexpr int kRings = 4;      // per hemisphere

struct Writer {
  const Mat4& toWorld;
  bool mirrored;
  std::vector<Vec3>& vertices;
  std::vector<std::uint32_t>& indices;

  std::uint32_t Add(Vec3 local) {
    vertices.push_back(Vec3(toWorld * Vec4(local, 1)));
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, mirrored ? c : b, mirrored ? b : c});
  }
  /// A quad whose corners a, b, c, d run clockwise seen from outside.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
};

void Box(Writer& w, Vec3 he) {
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 n(0), u(0);
      n[axis] = sign;
      u[(axis + 1) % 3] = 1;
      const Vec3 v = glm::cross(u, n);  // v × u = n: corners c - u - v, c - u + v, c + u + v run clockwise
      const Vec3 c = n * he;
      const Vec3 U = u * he, V = v * he;
      w.Quad(w.Add(c - U - V), w.Add(c - U + V), w.Add(c + U + V), w.Add(c + U - V));
    }
}

/// A sphere of `radius` stretched along `axis` by `half` (a capsule's half cylinder; 0 for a sphere).
void RoundShape(Writer& w, float radius, float half, int axis) {
  auto place = [&](Vec3 p) {  // p is y-up; turn y onto the shape's axis
    if (axis == 0) return Vec3(p.y, -p.x, p.z);
    if (axis == 2) return Vec3(p.x, -p.z, p.y);
    return p;
  };
  std::vector<std::vector<std::uint32_t>> rings;
  const std::uint32_t top = w.Add(place({0, half + radius, 0}));
  const std::uint32_t bottom = w.Add(place({0, -half - radius, 0}));
  for (int r = 1; r < 2 * kRings; ++r) {
    const float phi = 3.14159265f * static_cast<float>(r) / (2 * kRings);  // from the top
    const float y = std::cos(phi) * radius + (r <= kRings ? half : -half);
    const float ringRadius = std::sin(phi) * radius;
    std::vector<std::uint32_t> ring;
    for (int s = 0; s < kSegments; ++s) {
      const float theta = 2 * 3.14159265f * static_cast<float>(s) / kSegments;
      ring.push_back(w.Add(place({ringRadius * std::sin(theta), y, ringRadius * std::cos(theta)})));
    }
    rings.push_back(std::move(ring));
    if (r == kRings && half > 0) {  // the equator twice: top and bottom of the cylinder
      std::vector<std::uint32_t> lower;
      for (int s = 0; s < kSegments; ++s) {
        const float theta = 2 * 3.14159265f * static_cast<float>(s) / kSegments;
        lower.push_back(w.Add(place({radius * std::sin(theta), -half, radius * std::cos(theta)})));
      }
      rings.push_back(std::move(lower));
    }
  }
  // Seen from outside, increasing theta runs clockwise seen from above (x = sin, z = cos).
  for (int s = 0; s < kSegments; ++s) {
    const int t = (s + 1) % kSegments;
    w.Triangle(top, rings.front()[s], rings.front()[t]);
    w.Triangle(bottom, rings.back()[t], rings.back()[s]);
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) w.Quad(rings[r][s], rings[r + 1][s], rings[r + 1][t], rings[r][t]);
  }
}

}  // namespace

void AppendShapeTriangles(const ShapeSettings& shape, const Mat4& toWorld, std::vector<Vec3>& vertices,
                          std::vector<std::uint32_t>& indices) {
  Writer w{toWorld, glm::determinant(Mat4(toWorld)) < 0, vertices, indices};
  switch (shape.type) {
    case ShapeType::Box: Box(w, glm::abs(shape.halfExtents)); break;
    case ShapeType::Sphere: RoundShape(w, std::abs(shape.radius), 0, 1); break;
    case ShapeType::Capsule: {
      const float r = std::abs(shape.radius);
      RoundShape(w, r, std::max(std::abs(shape.height) / 2 - r, 0.0f), shape.axis);
      break;
    }
    case ShapeType::Mesh: {
      if (!shape.mesh || !shape.mesh->IsValid()) break;
      const Mat4 scaled = toWorld * glm::scale(Mat4(1), shape.meshScale);
      Writer m{scaled, glm::determinant(scaled) < 0, vertices, indices};
      const auto base = static_cast<std::uint32_t>(vertices.size());
      for (const Vec3& v : shape.mesh->vertices) m.Add(v);
      for (std::size_t i = 0; i + 2 < shape.mesh->indices.size(); i += 3)
        m.Triangle(base + shape.mesh->indices[i], base + shape.mesh->indices[i + 1], base + shape.mesh->indices[i + 2]);
      break;
    }
  }
}

}  // namespace engine
