#pragma once
// What the 3D scene looks like this frame from one view: the meshes of enabled MeshRenderers on active
// objects that lie in the view (opaque ones, and see-through ones sorted far to near), the light, and
// the unlit, blended geometry of particles (quads turned to face the eye) and line renderers (ribbons
// turned to face the eye). Built on the CPU; the GL pass only draws it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/RenderView.h"

namespace engine {

class LineRenderer;
class Mesh;
class ParticleEffect;

struct MeshDraw {
  std::shared_ptr<Mesh> mesh;
  Mat4 model{1};
  Color color;
  Color emission{0, 0, 0, 1};
  bool unlit = false;  ///< the material's shader is an "Unlit" one: its colour as it is, no light or shadow
  Vec3 centre{0};   ///< world centre of the bounds
  float radius = 0; ///< world radius of a sphere around the bounds
  float depth = 0;  ///< view-space distance of the bounds' centre in front of the eye
  bool visible = true;  ///< in the view (hidden ones are kept for casting shadows into it)
  ObjectId source;  ///< the MeshRenderer
};

/// A vertex of particles and lines: world position, colour, and 0..1 coordinates across the quad.
struct BlendVertex {
  Vec3 position{0};
  Vec2 uv{0};
  Color color;
};

struct SceneLight {
  Vec3 direction{0, -1, 0};  ///< where the light travels (the Light's forward), unit length
  Color color{0, 0, 0, 1};   ///< colour times intensity; black without a Light
  Color ambient;
  bool shadows = false;
  float shadowDistance = 40;
};

class SceneDrawList {
 public:
  /// Collects the current Runtime's scene as seen through `view` on a screen of `aspect` (width / height).
  void Build(const RenderView& view, float aspect);

  std::vector<MeshDraw> opaque;       ///< in view or not (those out of view only cast shadows)
  std::vector<MeshDraw> transparent;  ///< in view, far to near
  std::vector<BlendVertex> particles; ///< triangles, six vertices a particle, far to near
  std::vector<BlendVertex> lines;     ///< triangles
  SceneLight light;

 private:
  void AddParticles(const ParticleEffect& effect, const RenderView& view, const Mat4& viewMatrix);
  void AddLine(const LineRenderer& line, const RenderView& view);
};

}  // namespace engine
