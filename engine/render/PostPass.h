#pragma once
// The full-screen colour pass: the scene is drawn into an offscreen picture of the screen's size, which
// this pass then copies to the window through the exposure, contrast, saturation, tint, vignette and
// bloom of the current PostEffects. Private to engine/render; needs a current GL context for its whole
// life.

#include "engine/render/Gl.h"
#include "engine/render/GlProgram.h"
#include "engine/render/PostEffects.h"

namespace engine {

class PostPass {
 public:
  PostPass() = default;
  ~PostPass();
  PostPass(const PostPass&) = delete;
  PostPass& operator=(const PostPass&) = delete;

  bool Init();
  /// The framebuffer to draw the scene into, sized `width` x `height` (made again when the size changes);
  /// 0 when it cannot be made (the scene then goes straight to the window, without the pass).
  GLuint Target(int width, int height);
  /// Draws the offscreen picture to framebuffer `output` through `effects`.
  void Apply(const PostEffects& effects, GLuint output);

 private:
  void Release();

  GlProgram m_program;
  GLuint m_framebuffer = 0, m_color = 0, m_depth = 0, m_emptyArray = 0;
  int m_width = 0, m_height = 0;
  bool m_failed = false;
};

}  // namespace engine
