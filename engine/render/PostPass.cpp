/*
 * Provides an offscreen framebuffer for the scene and draws its colour texture to the output
 * through one full-screen shader. Init builds the program once. For each picture the scene is
 * drawn into the framebuffer returned by Target, and then Apply reads that texture, using the size
 * Target recorded. A zero from Target means there is no framebuffer to draw into, so Apply must
 * not follow.
 */
#include "engine/render/PostPass.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Vertices 0, 1 and 2 give p = (0,0), (2,0) and (0,2), which become the clip positions (-1,-1),
// (3,-1) and (-1,3). The part inside the screen has v_uv from 0 to 1.
constexpr const char* kVertex = R"(
out vec2 v_uv;
void main() {
  // One triangle that covers the screen, from the vertex number alone.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec2 v_uv;
uniform sampler2D u_scene;
uniform float u_exposure;
uniform float u_contrast;
uniform float u_saturation;
uniform vec3 u_tint;
uniform float u_vignette;
uniform vec3 u_vignetteColor;
uniform float u_bloom;
uniform float u_bloomThreshold;
uniform vec2 u_texel;
out vec4 o_color;
// The glow: what lies above the threshold in two rings of taps around the pixel, a few pixels out. One
// pass over the picture, so that a software renderer can afford it.
vec3 Glow() {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < 12; ++i) {
    float a = float(i) * 0.5235988;
    float r = (i % 2 == 0) ? 4.0 : 9.0;
    vec3 s = texture(u_scene, v_uv + vec2(cos(a), sin(a)) * r * u_texel).rgb;
    sum += max(s - vec3(u_bloomThreshold), vec3(0.0));
  }
  return sum / 12.0;
}
void main() {
  vec3 c = texture(u_scene, v_uv).rgb;
  if (u_bloom > 0.0) c += Glow() * u_bloom * 2.0;
  c *= u_exposure;
  c = (c - 0.5) * u_contrast + 0.5;  // about mid grey
  float grey = dot(c, vec3(0.2126, 0.7152, 0.0722));
  c = mix(vec3(grey), c, u_saturation) * u_tint;
  float edge = smoothstep(0.4, 1.0, length(v_uv - 0.5) * 1.41421);  // 0 at the centre, 1 in the corners
  c = mix(c, u_vignetteColor, clamp(u_vignette, 0.0, 1.0) * edge);
  o_color = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

}  // namespace

PostPass::~PostPass() {
  Release();
  if (m_emptyArray) gl::api.DeleteVertexArrays(1, &m_emptyArray);
}

// Frees only what depends on the picture's size; the empty vertex array is kept for the next
// Target. Zeroing the names and the size makes a repeated call harmless.
void PostPass::Release() {
  if (m_framebuffer) gl::api.DeleteFramebuffers(1, &m_framebuffer);
  if (m_color) gl::api.DeleteTextures(1, &m_color);
  if (m_depth) gl::api.DeleteRenderbuffers(1, &m_depth);
  m_framebuffer = m_color = m_depth = 0;
  m_width = m_height = 0;
}

bool PostPass::Init() {
  if (!m_program.Build("post effects", kVertex, kFragment, {})) return false;
  // A core profile context refuses to draw without a bound vertex array, even when the shader
  // reads no vertex inputs.
  gl::api.GenVertexArrays(1, &m_emptyArray);
  return true;
}

GLuint PostPass::Target(int width, int height) {
  if (m_failed) return 0;
  // The framebuffer is reused while the size stays the same; a resize builds everything again.
  if (m_framebuffer && width == m_width && height == m_height) return m_framebuffer;
  Release();
  gl::api.GenTextures(1, &m_color);
  gl::api.BindTexture(GL_TEXTURE_2D, m_color);
  gl::api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl::api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Clamping keeps glow taps that fall outside the picture from picking up colour from the
  // opposite edge.
  gl::api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::api.GenRenderbuffers(1, &m_depth);
  gl::api.BindRenderbuffer(GL_RENDERBUFFER, m_depth);
  gl::api.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  gl::api.GenFramebuffers(1, &m_framebuffer);
  gl::api.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  gl::api.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
  gl::api.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
  const GLenum status = gl::api.CheckFramebufferStatus(GL_FRAMEBUFFER);
  gl::api.BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("render: the post-effects framebuffer is incomplete (status " + std::to_string(status) +
               "); drawing without post effects");
    Release();
    // Remembered for good, so the same failure is not tried and logged again on every frame.
    m_failed = true;
    return 0;
  }
  m_width = width;
  m_height = height;
  return m_framebuffer;
}

void PostPass::Apply(const PostEffects& e, GLuint output) {
  gl::api.BindFramebuffer(GL_FRAMEBUFFER, output);
  gl::api.Viewport(0, 0, m_width, m_height);
  // The triangle must cover every pixel whatever state the scene left behind. These three stay off
  // after the call, so later drawing has to enable what it needs.
  gl::api.Disable(GL_DEPTH_TEST);
  gl::api.Disable(GL_BLEND);
  gl::api.Disable(GL_CULL_FACE);
  m_program.Use();
  gl::api.ActiveTexture(GL_TEXTURE0);
  gl::api.BindTexture(GL_TEXTURE_2D, m_color);
  gl::api.Uniform1i(m_program.Uniform("u_scene"), 0);
  // Stops become a factor: 0 gives 1, +1 gives 2 and -1 gives 0.5.
  gl::api.Uniform1f(m_program.Uniform("u_exposure"), std::exp2(e.exposure));
  // Maps -1, 0 and 1 to the factors 0, 1 and 2. Anything below -1 is held at 0, since a negative
  // factor would invert the picture.
  gl::api.Uniform1f(m_program.Uniform("u_contrast"), e.contrast < -1 ? 0.0f : 1 + e.contrast);
  gl::api.Uniform1f(m_program.Uniform("u_saturation"), e.saturation < 0 ? 0 : e.saturation);
  gl::api.Uniform3f(m_program.Uniform("u_tint"), e.tint.r, e.tint.g, e.tint.b);
  gl::api.Uniform1f(m_program.Uniform("u_vignette"), e.vignette);
  gl::api.Uniform3f(m_program.Uniform("u_vignetteColor"), e.vignetteColor.r, e.vignetteColor.g, e.vignetteColor.b);
  gl::api.Uniform1f(m_program.Uniform("u_bloom"), e.bloom);
  gl::api.Uniform1f(m_program.Uniform("u_bloomThreshold"), e.bloomThreshold);
  gl::api.Uniform2f(m_program.Uniform("u_texel"), 1.0f / static_cast<float>(m_width), 1.0f / static_cast<float>(m_height));
  gl::api.BindVertexArray(m_emptyArray);
  gl::api.DrawArrays(GL_TRIANGLES, 0, 3);
  gl::api.BindVertexArray(0);
}

}  // namespace engine
