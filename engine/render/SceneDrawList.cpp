/*
 * Turns the live scene objects into flat lists that can be drawn without looking at the objects
 * again. Build empties the lists, takes the light, tests each mesh's bounding sphere against the
 * view frustum and sorts it into opaque or transparent, then adds particles and lines as
 * world-space triangles. Those triangles already face the eye of the given view, so the lists are
 * valid for that view only and must be built again when it moves.
 */
#include "engine/render/SceneDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/fx/LineRenderer.h"
#include "engine/fx/Material.h"
#include "engine/fx/Mesh.h"
#include "engine/fx/MeshFilter.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/Light.h"

namespace engine {
namespace {

// The six planes of the view volume in world space, taken from the rows of the view-projection
// matrix. A point is inside when -w <= x <= w, and likewise for y and z, in clip space; row 3 plus
// row 0 gives the left half of that test and row 3 minus row 0 the right. The transpose is needed
// because glm indexes columns.
struct Frustum {
  Vec4 planes[6];  // inside where dot(plane.xyz, p) + plane.w >= 0

  explicit Frustum(const Mat4& viewProjection) {
    const Mat4 m = glm::transpose(viewProjection);
    planes[0] = m[3] + m[0];
    planes[1] = m[3] - m[0];
    planes[2] = m[3] + m[1];
    planes[3] = m[3] - m[1];
    planes[4] = m[3] + m[2];
    planes[5] = m[3] - m[2];
    // Unit normals make the plane equation a distance in metres, which Touches can compare with a
    // radius.
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }
  // Errs on the side of keeping: a sphere is rejected only when it lies wholly behind one plane,
  // so one just outside a corner may still pass.
  bool Touches(Vec3 centre, float radius) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
};

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void AddQuad(std::vector<BlendVertex>& out, const Vec3 corners[4], const Color colors[4]) {
  // corners: bottom left, bottom right, top right, top left
  static constexpr Vec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Two triangles, 0-1-2 and 0-2-3, share the diagonal from bottom left to top right; there is no
  // index buffer, so those two corners are repeated.
  for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({corners[i], kUv[i], colors[i]});
}

}  // namespace

void SceneDrawList::Build(const RenderView& view, float aspect) {
  opaque.clear();
  transparent.clear();
  particles.clear();
  lines.clear();

  light = SceneLight{};
  light.ambient = Light::kDefaultAmbient;
  if (const Light* l = Light::Main()) {
    light.direction = math::Normalize(l->GetTransform()->Forward());
    // A zero forward axis, as a degenerate transform could give, falls back to light from straight
    // above, since the direction must have unit length.
    if (light.direction == Vec3(0)) light.direction = Vec3(0, -1, 0);
    // Negative intensity counts as 0. Colour 0.8 at intensity 1.5 gives 1.2, so values above 1 are
    // kept; the ambient colour below is not scaled.
    const float k = std::max(0.0f, l->intensity);
    light.color = {l->color.r * k, l->color.g * k, l->color.b * k, 1};
    light.ambient = l->ambientColor;
    light.shadows = l->shadows && k > 0;
    light.shadowDistance = std::max(1.0f, l->shadowDistance);
  }

  const Mat4 viewMatrix = view.ViewMatrix();
  const Frustum frustum(view.Projection(aspect) * viewMatrix);
  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
    auto* filter = r->GetGameObject()->GetComponent<MeshFilter>();
    std::shared_ptr<Mesh> mesh = filter ? filter->GetSharedMesh() : nullptr;
    if (!mesh || mesh->triangles.empty()) continue;
    const Transform* t = r->GetTransform();
    const Mat4& model = t->LocalToWorldMatrix();
    const Vec3 centre = Vec3(model * Vec4((mesh->BoundsMin() + mesh->BoundsMax()) * 0.5f, 1));
    const Vec3 scale = glm::abs(t->GetLossyScale());
    // Half the bounds' diagonal times the largest axis scale, so the sphere encloses the mesh
    // however it is turned. Bounds of 2 x 2 x 2 scaled by (1, 3, 1) give 1.73 * 3 = 5.2.
    const float radius = glm::length((mesh->BoundsMax() - mesh->BoundsMin()) * 0.5f) * std::max({scale.x, scale.y, scale.z});
    const bool visible = frustum.Touches(centre, radius);
    MeshDraw d;
    d.centre = centre;
    d.radius = radius;
    d.visible = visible;
    d.mesh = std::move(mesh);
    d.model = model;
    if (std::shared_ptr<Material> m = r->GetSharedMaterial()) {
      d.color = m->color;
      d.emission = m->emissionColor;
      // rfind with position 0 can match only at the start, which makes this a prefix test.
      d.unlit = m->shader.rfind("Unlit", 0) == 0;
    }
    d.depth = (viewMatrix * Vec4(centre, 1)).z;
    d.source = r->Id();
    // Hidden opaque meshes stay in the list as shadow casters; see-through ones cast none, so
    // hidden ones are dropped.
    if (d.color.a < 1) {
      if (visible) transparent.push_back(std::move(d));
    } else {
      opaque.push_back(std::move(d));
    }
  }
  // Blending needs the far ones drawn first. The stable sort keeps meshes of equal depth in the
  // order they were found.
  std::stable_sort(transparent.begin(), transparent.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });

  for (ParticleEffect* e : FindObjectsOfType<ParticleEffect>()) AddParticles(*e, view, viewMatrix);
  for (LineRenderer* l : FindObjectsOfType<LineRenderer>()) AddLine(*l, view);
}

// Sorts the sprites of this one effect by depth, then appends them; effects follow one another in
// the order they were found.
void SceneDrawList::AddParticles(const ParticleEffect& effect, const RenderView& view, const Mat4& viewMatrix) {
  struct Sprite {
    Vec3 centre;
    float depth, size, roll;
    Color color;
  };
  std::vector<Sprite> sprites;
  for (const Particle& p : effect.Particles()) {
    if (p.size <= 0 || p.color.a <= 0) continue;
    const Vec3 centre = effect.WorldPosition(p);
    const float depth = (viewMatrix * Vec4(centre, 1)).z;
    // Drops sprites whose centre is behind the eye or not beyond the near plane.
    if (depth <= view.nearClip) continue;
    sprites.push_back({centre, depth, p.size, p.rotation.z, p.color});
  }
  std::stable_sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.depth > b.depth; });
  const Vec3 right = view.rotation * math::kRight, up = view.rotation * math::kUp;
  for (const Sprite& s : sprites) {
    // Roll turns the quad's axes within the view plane: at 90 degrees r points along the eye's up
    // and u along its left, a counter-clockwise turn on screen.
    const float c = std::cos(s.roll * kDegToRad), sn = std::sin(s.roll * kDegToRad);
    const Vec3 r = (right * c + up * sn) * (s.size * 0.5f);
    const Vec3 u = (up * c - right * sn) * (s.size * 0.5f);
    const Vec3 corners[4] = {s.centre - r - u, s.centre + r - u, s.centre + r + u, s.centre - r + u};
    const Color colors[4] = {s.color, s.color, s.color, s.color};
    AddQuad(particles, corners, colors);
  }
}

void SceneDrawList::AddLine(const LineRenderer& line, const RenderView& view) {
  const int n = line.PositionCount();
  if (n < 2) return;
  std::vector<Vec3> points;
  for (int i = 0; i < n; ++i) points.push_back(line.WorldPosition(i));
  // Repeating the first point closes the loop as an ordinary last segment, with its own share of
  // the length.
  if (line.loop) points.push_back(points.front());
  // Width and colour follow the length travelled along the line.
  std::vector<float> along(points.size(), 0);
  for (std::size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + math::Distance(points[i - 1], points[i]);
  const float total = along.back();
  // Points that all coincide have no length to divide by and no direction to widen across.
  if (total <= 0) return;
  const std::shared_ptr<Material> material = line.GetSharedMaterial();
  const Color tint = material ? material->color : Color{1, 1, 1, 1};

  std::vector<Vec3> sides(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The tangent runs from the previous point to the next, which smooths the bends. In a loop the
    // last point is a copy of the first, so both skip that copy: with three positions, points 0
    // and 3 both use neighbours 2 and 1 and the seam meets exactly.
    const Vec3 prev = points[i > 0 ? i - 1 : (line.loop ? points.size() - 2 : 0)];
    const Vec3 next = points[i + 1 < points.size() ? i + 1 : (line.loop ? 1 : i)];
    Vec3 tangent = math::Normalize(next - prev);
    // When both neighbours coincide, as where the line doubles back, the direction to the next
    // point is used.
    if (tangent == Vec3(0)) tangent = math::Normalize(points[std::min(i + 1, points.size() - 1)] - points[i]);
    const Vec3 toEye = math::Normalize(view.position - points[i]);
    Vec3 side = math::Normalize(math::Cross(tangent, toEye));
    // A line running straight at the eye has no sideways direction, so the eye's up axis stands
    // in.
    if (side == Vec3(0)) side = view.rotation * math::kUp;
    const float t = along[i] / total;
    sides[i] = side * (line.WidthAt(t) * 0.5f);
  }
  // Neighbouring quads share the same side offset at their common point, so the ribbon has no gaps
  // at bends.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const float t0 = along[i] / total, t1 = along[i + 1] / total;
    const Vec3 corners[4] = {points[i] - sides[i], points[i] + sides[i], points[i + 1] + sides[i + 1],
                             points[i + 1] - sides[i + 1]};
    const Color c0 = Multiply(line.ColorAt(t0), tint), c1 = Multiply(line.ColorAt(t1), tint);
    const Color colors[4] = {c0, c0, c1, c1};
    AddQuad(lines, corners, colors);
  }
}

}  // namespace engine
