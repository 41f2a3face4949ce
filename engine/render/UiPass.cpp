/*
 * Draws the whole interface in one call. Draw expands each quad into two triangles whose vertices
 * carry the shape's description, and the fragment shader works out each pixel's coverage from it,
 * or reads it from the glyph atlas. Init must succeed before the first Draw, as it makes the
 * program, vertex array, buffer and atlas texture used there. Triangles are blended in list order,
 * so later quads cover earlier ones.
 */
#include "engine/render/UiPass.h"

#include "engine/render/GlyphAtlas.h"
#include "engine/render/UiDrawList.h"

namespace engine {
namespace {

// Positions are pixels from the bottom left: x 400 of 800 becomes 0 in clip space. a_shape packs
// half width, half height, radius and thickness; a_kind packs the kind, radial share, fill origin
// and clockwise flag.
constexpr const char* kVertex = R"(
in vec2 a_position;
in vec2 a_local;
in vec4 a_color;
in vec4 a_shape;
in vec4 a_kind;
in vec2 a_uv;
uniform vec2 u_screen;
out vec2 v_local;
out vec4 v_color;
out vec4 v_shape;
out vec4 v_kind;
out vec2 v_uv;
void main() {
  v_local = a_local;
  v_color = a_color;
  v_shape = a_shape;
  v_kind = a_kind;
  v_uv = a_uv;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are signed distances in pixels (negative inside); half a pixel either side of the edge blends.
constexpr const char* kFragment = R"(
in vec2 v_local;
in vec4 v_color;
in vec4 v_shape;
in vec4 v_kind;
in vec2 v_uv;
uniform sampler2D u_atlas;
out vec4 o_color;
const float kPi = 3.14159265;
float Box(vec2 p, vec2 h, float r) {
  vec2 q = abs(p) - h + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float Ellipse(vec2 p, vec2 h) {
  h = max(h, vec2(0.001));
  return (length(p / h) - 1.0) * min(h.x, h.y);
}
float Triangle(vec2 p, vec2 h) {
  vec2 n = normalize(vec2(2.0 * h.y, h.x));
  return max(dot(vec2(abs(p.x), p.y - h.y), n), -h.y - p.y);
}
void main() {
  int kind = int(v_kind.x + 0.5);
  float alpha;
  if (kind == 5) {
    alpha = texture(u_atlas, v_uv).r;
  } else {
    vec2 h = v_shape.xy;
    float d;
    if (kind == 1) d = Box(v_local, h, v_shape.z);
    else if (kind == 2) d = Ellipse(v_local, h);
    else if (kind == 3) d = abs(Ellipse(v_local, h - vec2(v_shape.w * 0.5))) - v_shape.w * 0.5;
    else if (kind == 4) d = Triangle(v_local, h);
    else d = Box(v_local, h, 0.0);
    alpha = clamp(0.5 - d, 0.0, 1.0);
    if (v_kind.y < 1.0) {
      int origin = int(v_kind.z + 0.5);
      vec2 start = origin == 0 ? vec2(0.0, -1.0) : origin == 1 ? vec2(1.0, 0.0) : origin == 2 ? vec2(0.0, 1.0) : vec2(-1.0, 0.0);
      float turn = atan(v_local.y, v_local.x) - atan(start.y, start.x);
      if (v_kind.w > 0.5) turn = -turn;
      if (mod(turn, 2.0 * kPi) > v_kind.y * 2.0 * kPi) alpha = 0.0;
    }
  }
  o_color = vec4(v_color.rgb, v_color.a * alpha);
  if (o_color.a <= 0.0) discard;
}
)";

// The sum of the attribute sizes in Init, 2 + 2 + 4 + 4 + 4 + 2; Draw must push the same floats in
// the same order.
constexpr int kFloatsPerVertex = 18;

}  // namespace

UiPass::~UiPass() {
  if (m_array) gl::api.DeleteVertexArrays(1, &m_array);
  if (m_buffer) gl::api.DeleteBuffers(1, &m_buffer);
  if (m_atlas) gl::api.DeleteTextures(1, &m_atlas);
}

bool UiPass::Init() {
  // The names are listed in the order the loop below numbers the attributes. On failure none of
  // the objects below has been made.
  if (!m_program.Build("interface", kVertex, kFragment, {"a_position", "a_local", "a_color", "a_shape", "a_kind", "a_uv"}))
    return false;
  gl::api.GenVertexArrays(1, &m_array);
  gl::api.GenBuffers(1, &m_buffer);
  gl::api.BindVertexArray(m_array);
  // VertexAttribPointer records the buffer bound at the time, so this binding has to come first.
  gl::api.BindBuffer(GL_ARRAY_BUFFER, m_buffer);
  constexpr int sizes[] = {2, 2, 4, 4, 4, 2};
  // Counted in floats: 0, 2, 4, 8, 12, 16.
  int offset = 0;
  for (GLuint i = 0; i < 6; ++i) {
    gl::api.EnableVertexAttribArray(i);
    gl::api.VertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, kFloatsPerVertex * sizeof(float),
                                reinterpret_cast<void*>(static_cast<std::uintptr_t>(offset * sizeof(float))));
    offset += sizes[i];
  }
  gl::api.BindVertexArray(0);
  gl::api.GenTextures(1, &m_atlas);
  gl::api.BindTexture(GL_TEXTURE_2D, m_atlas);
  // The default minifying filter wants mipmaps, which this texture never gets.
  gl::api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void UiPass::UploadAtlas(const GlyphAtlas& atlas) {
  if (atlas.Version() == m_atlasVersion) return;
  gl::api.BindTexture(GL_TEXTURE_2D, m_atlas);
  // Rows are one byte a pixel with no padding; the default alignment of 4 would skew a width that
  // is not a multiple of 4. The default is put back afterwards.
  gl::api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::api.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.Pixels().data());
  gl::api.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  m_atlasVersion = atlas.Version();
}

void UiPass::Draw(const UiDrawList& list, const GlyphAtlas& atlas, int width, int height, GLuint target) {
  if (list.Quads().empty()) return;
  m_vertices.clear();
  m_vertices.reserve(list.Quads().size() * 6 * kFloatsPerVertex);
  for (const UiQuad& q : list.Quads()) {
    // Measured on the whole shape while the corners come from the part drawn: the left half of a
    // 100 pixel shape has local x from -50 to 0, and half.x stays 50.
    const Vec2 centre = q.shape.Center();
    const Vec2 half = q.shape.Size() * 0.5f;
    // The shader compares this number with literals, so the order of UiShape must match them
    // (Glyph is 5).
    const float kind = static_cast<float>(static_cast<int>(q.kind));
    const Vec2 corners[4] = {q.rect.min, {q.rect.max.x, q.rect.min.y}, q.rect.max, {q.rect.min.x, q.rect.max.y}};
    // Atlas rows run top first: the top of a glyph is at uvMin.y.
    const Vec2 uvs[4] = {{q.uvMin.x, q.uvMax.y}, {q.uvMax.x, q.uvMax.y}, {q.uvMax.x, q.uvMin.y}, q.uvMin};
    for (int i : {0, 1, 2, 0, 2, 3}) {
      const Vec2 p = corners[i], local = p - centre;
      m_vertices.insert(m_vertices.end(), {p.x, p.y, local.x, local.y, q.color.r, q.color.g, q.color.b, q.color.a, half.x,
                                           half.y, q.radius, q.thickness, kind, q.radialFill,
                                           static_cast<float>(q.fillOrigin), q.clockwise ? 1.0f : 0.0f, uvs[i].x, uvs[i].y});
    }
  }
  UploadAtlas(atlas);
  gl::api.BindFramebuffer(GL_FRAMEBUFFER, target);
  gl::api.Viewport(0, 0, width, height);
  gl::api.Disable(GL_DEPTH_TEST);
  gl::api.Disable(GL_CULL_FACE);
  gl::api.Enable(GL_BLEND);
  // Alpha has its own factors so that the target's coverage builds up: 0.5 over 0.5 gives 0.75,
  // where the colour factors would give 0.5.
  gl::api.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  m_program.Use();
  gl::api.Uniform2f(m_program.Uniform("u_screen"), static_cast<float>(width), static_cast<float>(height));
  gl::api.Uniform1i(m_program.Uniform("u_atlas"), 0);
  gl::api.ActiveTexture(GL_TEXTURE0);
  gl::api.BindTexture(GL_TEXTURE_2D, m_atlas);
  gl::api.BindVertexArray(m_array);
  gl::api.BindBuffer(GL_ARRAY_BUFFER, m_buffer);
  gl::api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(float)), m_vertices.data(),
                     GL_STREAM_DRAW);
  // One quad is 108 floats, so 6 vertices.
  gl::api.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size() / kFloatsPerVertex));
  gl::api.BindVertexArray(0);
  gl::api.Disable(GL_BLEND);
}

}  // namespace engine
