#pragma once
// Draws a UiDrawList with GL over what is in the framebuffer: shapes with smooth edges computed per
// pixel (so corners stay round at any size), fills cut per pixel, and glyphs from the atlas, blended in
// list order. Private to engine/render; needs a current GL context for its whole life.

#include <cstdint>
#include <vector>

#include "engine/render/Gl.h"
#include "engine/render/GlProgram.h"

namespace engine {

class GlyphAtlas;
class UiDrawList;

class UiPass {
 public:
  UiPass() = default;
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  bool Init();
  /// Draws into framebuffer `target` of `width` x `height` pixels.
  void Draw(const UiDrawList& list, const GlyphAtlas& atlas, int width, int height, GLuint target);

 private:
  void UploadAtlas(const GlyphAtlas& atlas);

  GlProgram m_program;
  GLuint m_array = 0, m_buffer = 0, m_atlas = 0;
  std::uint64_t m_atlasVersion = 0;
  std::vector<float> m_vertices;
};

}  // namespace engine
