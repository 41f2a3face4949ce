#pragma once
// Draws a SceneDrawList with GL: a shadow map from the light (when it casts shadows), the opaque meshes
// lit by the light and the ambient, the see-through meshes, then lines and particles blended over them.
// Private to engine/render; needs a current GL context for its whole life.

#include <vector>

#include "engine/render/Gl.h"
#include "engine/render/GlMeshCache.h"
#include "engine/render/GlProgram.h"
#include "engine/render/RenderView.h"

namespace engine {

class SceneDrawList;
struct BlendVertex;

class ScenePass {
 public:
  static constexpr int kShadowMapSize = 1024;

  ScenePass() = default;
  ~ScenePass();
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;

  /// Compiles the shaders and makes the shadow map; false (logged) when the GL lacks something.
  bool Init();
  /// Draws into framebuffer `target` (0: the window) of `width` x `height` pixels, clearing it to the
  /// view's background first.
  void Draw(const SceneDrawList& list, const RenderView& view, int width, int height, GLuint target);

 private:
  Mat4 LightViewProjection(const SceneDrawList& list, const RenderView& view, float aspect);
  void DrawShadowMap(const SceneDrawList& list, const Mat4& lightViewProjection);
  void DrawBlended(const std::vector<BlendVertex>& vertices, bool round);

  GlProgram m_lit, m_depth, m_blend;
  GlMeshCache m_meshes;
  GLuint m_shadowMap = 0, m_shadowFramebuffer = 0;
  GLuint m_blendArray = 0, m_blendBuffer = 0;
  float m_shadowTexel = 0;  ///< metres a shadow-map texel covers
  int m_frames = 0;
};

}  // namespace engine
