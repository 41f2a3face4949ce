/*
 * Draws a finished SceneDrawList with OpenGL in a fixed order: shadow map, opaque meshes,
 * see-through meshes, lines, particles. The shadow map is a depth picture taken along the light,
 * and the lit shader compares each fragment with it, so both steps must use the same light matrix.
 * Init has to succeed before Draw, and the GL state set at the start of Draw also serves the
 * shadow pass. Things that blend come after the opaque meshes and leave depth unwritten, so they
 * are hidden by solid surfaces but not by each other.
 */
#include "engine/render/ScenePass.h"

#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/render/SceneDrawList.h"

namespace engine {
namespace {

// Passes on the position as the light sees it, for the shadow lookup in the fragment shader. The
// normal is left unnormalised here because interpolation would shorten it again anyway.
constexpr const char* kLitVertex = R"(
in vec3 a_position;
in vec3 a_normal;
uniform mat4 u_model;
uniform mat4 u_normalMatrix;
uniform mat4 u_viewProjection;
uniform mat4 u_lightViewProjection;
uniform float u_normalOffset;
out vec3 v_normal;
out vec4 v_shadow;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_normal = mat3(u_normalMatrix) * a_normal;
  // Looking the shadow up a little off the surface keeps curved faces from shadowing themselves.
  vec3 offset = length(v_normal) > 0.0 ? normalize(v_normal) * u_normalOffset : vec3(0.0);
  v_shadow = u_lightViewProjection * (world + vec4(offset, 0.0));
  gl_Position = u_viewProjection * world;
}
)";

// Sunlit gives the lit share of a fragment from four comparisons half a texel off its centre; two
// that pass and two that fail make 0.5. Anything beyond the map's sides or far end counts as lit,
// so shadows stop there instead of darkening the rest of the world. The lookup is skipped for
// faces turned from the light, which get no direct light anyway. Ambient runs from its full value
// for a normal pointing up to 0.6 of it for one pointing down. Unlit materials return before all
// this, without emission.
constexpr const char* kLitFragment = R"(
in vec3 v_normal;
in vec4 v_shadow;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform int u_shadows;
uniform int u_unlit;
uniform sampler2DShadow u_shadowMap;
uniform vec2 u_shadowTexel;
out vec4 o_color;
float Sunlit() {
  vec3 p = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float sum = 0.0;
  for (int y = -1; y <= 1; y += 2)
    for (int x = -1; x <= 1; x += 2)
      sum += texture(u_shadowMap, vec3(p.xy + vec2(float(x), float(y)) * 0.5 * u_shadowTexel, p.z));
  return sum * 0.25;
}
void main() {
  if (u_unlit == 1) {
    o_color = u_color;
    return;
  }
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, u_toLight), 0.0);
  if (diffuse > 0.0 && u_shadows == 1) diffuse *= Sunlit();
  // A little more ambient from the sky than from the ground, so that faces of one colour stay apart.
  vec3 light = u_ambient * (0.8 + 0.2 * n.y) + u_lightColor * diffuse;
  o_color = vec4(u_color.rgb * light + u_emission, u_color.a);
}
)";

constexpr const char* kDepthVertex = R"(
in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_lightViewProjection;
void main() { gl_Position = u_lightViewProjection * u_model * vec4(a_position, 1.0); }
)";

// The colour goes nowhere, as the shadow framebuffer has no draw buffer; only the depth is kept.
constexpr const char* kDepthFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

constexpr const char* kBlendVertex = R"(
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// With u_round set the quad becomes a soft disc: opacity is full out to 0.6 of the radius, 0.5 at
// 0.8 and zero at the rim. Lines use the quad as it is. Fragments too faint to show are discarded.
constexpr const char* kBlendFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform int u_round;
out vec4 o_color;
void main() {
  float a = 1.0;
  if (u_round == 1) a = clamp((1.0 - length(v_uv * 2.0 - 1.0)) * 2.5, 0.0, 1.0);
  o_color = vec4(v_color.rgb, v_color.a * a);
  if (o_color.a <= 0.004) discard;
}
)";

// How far behind the shadowed area casters may stand, along the light, in metres.
constexpr float kCasterReach = 50;

// Writes to the program in use, so p.Use() must come first. GL_FALSE fits because glm stores
// matrices by column, as GL expects.
void SetMatrix(const GlProgram& p, const char* name, const Mat4& m) {
  gl::api.UniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

// Needs the GL context still current. Names that are still 0 were not created, as after an Init
// that stopped early.
ScenePass::~ScenePass() {
  if (m_shadowMap) gl::api.DeleteTextures(1, &m_shadowMap);
  if (m_shadowFramebuffer) gl::api.DeleteFramebuffers(1, &m_shadowFramebuffer);
  if (m_blendArray) gl::api.DeleteVertexArrays(1, &m_blendArray);
  if (m_blendBuffer) gl::api.DeleteBuffers(1, &m_blendBuffer);
}

// Builds the three programs, the shadow map with its framebuffer, and the vertex array for blended
// geometry. On failure it returns at once; whatever was made by then is freed by the destructor.
bool ScenePass::Init() {
  if (!m_lit.Build("lit", kLitVertex, kLitFragment, {"a_position", "a_normal"}) ||
      !m_depth.Build("shadow depth", kDepthVertex, kDepthFragment, {"a_position"}) ||
      !m_blend.Build("blended", kBlendVertex, kBlendFragment, {"a_position", "a_uv", "a_color"}))
    return false;

  gl::api.GenTextures(1, &m_shadowMap);
  gl::api.BindTexture(GL_TEXTURE_2D, m_shadowMap);
  gl::api.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
  // Together with the compare mode below, linear filtering blends the results of neighbouring
  // depth comparisons, which softens the shadow's edge.
  gl::api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // sampler2DShadow needs this mode: a lookup returns whether the reference depth is less than or
  // equal to the stored one, so 1 means lit.
  gl::api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl::api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl::api.GenFramebuffers(1, &m_shadowFramebuffer);
  gl::api.BindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
  gl::api.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowMap, 0);
  const GLenum none = GL_NONE;
  // The framebuffer has depth only, so drawing and reading colour are both turned off.
  gl::api.DrawBuffers(1, &none);
  gl::api.ReadBuffer(GL_NONE);
  const GLenum status = gl::api.CheckFramebufferStatus(GL_FRAMEBUFFER);
  // The window's framebuffer is bound again before the status is looked at, so that the failing
  // path leaves it bound too.
  gl::api.BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("render: the shadow map framebuffer is incomplete (status " + std::to_string(status) + ")");
    return false;
  }

  gl::api.GenVertexArrays(1, &m_blendArray);
  gl::api.GenBuffers(1, &m_blendBuffer);
  // The vertex array remembers these attribute settings and their buffer, so DrawBlended only has
  // to refill the buffer. Attributes 0, 1 and 2 stand in the same order as the names given to
  // m_blend.Build.
  gl::api.BindVertexArray(m_blendArray);
  gl::api.BindBuffer(GL_ARRAY_BUFFER, m_blendBuffer);
  constexpr GLsizei stride = sizeof(BlendVertex);
  gl::api.EnableVertexAttribArray(0);
  gl::api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BlendVertex, position)));
  gl::api.EnableVertexAttribArray(1);
  gl::api.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BlendVertex, uv)));
  gl::api.EnableVertexAttribArray(2);
  gl::api.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BlendVertex, color)));
  gl::api.BindVertexArray(0);
  return true;
}

// Fits an orthographic box along the light to a sphere that holds the view up to the shadow
// distance. It also sets m_shadowTexel, the size of one shadow texel in metres, which Draw needs
// for the normal offset.
Mat4 ScenePass::LightViewProjection(const SceneDrawList& list, const RenderView& view, float aspect) {
  // A sphere around the part of the view that gets shadows, seen along the light.
  const float reach = list.light.shadowDistance;
  const float tanHalf = std::tan(math::Clamp(view.fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad);
  // The sphere sits halfway along the reach and extends to its far corners. For 40 m, 60 degrees
  // and aspect 1.6 that is the length of (36.95, 23.09, 20), about 47.9 m. The radius does not
  // depend on where the eye looks, so the texel size stays the same as it turns.
  const float radius = glm::length(Vec3(reach * tanHalf * aspect, reach * tanHalf, reach * 0.5f));
  const Vec3 centre = view.position + view.Forward() * (reach * 0.5f);
  const Vec3 d = list.light.direction;
  // Near vertical light is almost parallel to the up axis, which would leave the turn undefined,
  // so forward serves as the reference there.
  const Quat turn = math::LookRotation(d, std::abs(d.y) > 0.99f ? math::kForward : math::kUp);
  // The light's view is taken from the world origin, not the eye, so that the texel grid below
  // stays fixed in the world while the light keeps its direction.
  const Mat4 lightView = Camera::ViewMatrixOf(Vec3(0), turn);
  Vec3 c = Vec3(lightView * Vec4(centre, 1));
  // Whole texels only, so that the shadows' edges do not crawl as the eye moves.
  const float texel = 2 * radius / kShadowMapSize;
  m_shadowTexel = texel;
  // With a texel of 0.05, 1.23 becomes 24 texels, or 1.20; the box moves in whole steps of the
  // grid.
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // The near side is drawn back by kCasterReach, so that objects between the light and the sphere
  // still throw shadows into it. Depth runs from -1 to 1, which the shader maps to 0..1.
  const Mat4 projection = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius - kCasterReach,
                                          c.z + radius);
  return projection * lightView;
}

// Fills the shadow map with the opaque meshes, including those outside the view, whose shadows may
// fall into it. It relies on the depth test and culling that Draw has already set, and leaves its
// own framebuffer and viewport bound.
void ScenePass::DrawShadowMap(const SceneDrawList& list, const Mat4& lightViewProjection) {
  gl::api.BindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
  gl::api.Viewport(0, 0, kShadowMapSize, kShadowMapSize);
  gl::api.DepthMask(GL_TRUE);
  gl::api.Clear(GL_DEPTH_BUFFER_BIT);
  // Pushes the stored depths slightly away from the light, more on steep faces, so that rounding
  // does not make surfaces shadow themselves.
  gl::api.Enable(GL_POLYGON_OFFSET_FILL);
  gl::api.PolygonOffset(2.0f, 4.0f);
  m_depth.Use();
  SetMatrix(m_depth, "u_lightViewProjection", lightViewProjection);
  const GLint model = m_depth.Uniform("u_model");
  for (const MeshDraw& d : list.opaque) {
    const Vec4 clip = lightViewProjection * Vec4(d.centre, 1);
    if (std::abs(clip.x) > 1 + d.radius * std::abs(lightViewProjection[0][0]) * 2 ||
        std::abs(clip.y) > 1 + d.radius * std::abs(lightViewProjection[1][1]) * 2)
      continue;
    const GlMeshCache::Buffers& b = m_meshes.Get(d.mesh);
    gl::api.UniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
    gl::api.BindVertexArray(b.vao);
    gl::api.DrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  gl::api.Disable(GL_POLYGON_OFFSET_FILL);
}

// Needs m_blend in use with its matrix set. Lines and particles share one buffer, and each call
// replaces its whole contents; GL runs commands in order, so the earlier draw still sees its own
// vertices.
void ScenePass::DrawBlended(const std::vector<BlendVertex>& vertices, bool round) {
  if (vertices.empty()) return;
  gl::api.Uniform1i(m_blend.Uniform("u_round"), round ? 1 : 0);
  gl::api.BindVertexArray(m_blendArray);
  gl::api.BindBuffer(GL_ARRAY_BUFFER, m_blendBuffer);
  gl::api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BlendVertex)), vertices.data(),
                     GL_STREAM_DRAW);
  gl::api.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

void ScenePass::Draw(const SceneDrawList& list, const RenderView& view, int width, int height, GLuint target) {
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  const Mat4 viewProjection = view.Projection(aspect) * view.ViewMatrix();
  const bool shadows = list.light.shadows && !list.opaque.empty();
  // The identity is only a filler: with u_shadows at 0 the shader does not look at the shadow map.
  const Mat4 lightViewProjection = shadows ? LightViewProjection(list, view, aspect) : Mat4(1);

  gl::api.Enable(GL_DEPTH_TEST);
  gl::api.DepthFunc(GL_LEQUAL);
  gl::api.Enable(GL_CULL_FACE);
  gl::api.CullFace(GL_BACK);
  // Triangles run clockwise seen from their front (Mesh.h), and the left-handed view keeps that on screen.
  gl::api.FrontFace(GL_CW);
  gl::api.Disable(GL_BLEND);
  // Must come before the target is bound, because it changes the framebuffer and the viewport.
  if (shadows) DrawShadowMap(list, lightViewProjection);

  gl::api.BindFramebuffer(GL_FRAMEBUFFER, target);
  gl::api.Viewport(0, 0, width, height);
  gl::api.ClearColor(view.background.r, view.background.g, view.background.b, 1);
  // Clearing depth obeys the depth mask, so writing has to be on first.
  gl::api.DepthMask(GL_TRUE);
  gl::api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  m_lit.Use();
  SetMatrix(m_lit, "u_viewProjection", viewProjection);
  SetMatrix(m_lit, "u_lightViewProjection", lightViewProjection);
  const Vec3 toLight = -list.light.direction;
  gl::api.Uniform3f(m_lit.Uniform("u_toLight"), toLight.x, toLight.y, toLight.z);
  gl::api.Uniform3f(m_lit.Uniform("u_lightColor"), list.light.color.r, list.light.color.g, list.light.color.b);
  gl::api.Uniform3f(m_lit.Uniform("u_ambient"), list.light.ambient.r, list.light.ambient.g, list.light.ambient.b);
  gl::api.Uniform1i(m_lit.Uniform("u_shadows"), shadows ? 1 : 0);
  gl::api.Uniform1i(m_lit.Uniform("u_shadowMap"), 0);
  gl::api.Uniform2f(m_lit.Uniform("u_shadowTexel"), 1.0f / kShadowMapSize, 1.0f / kShadowMapSize);
  // One and a half shadow texels in metres, from the m_shadowTexel that LightViewProjection has
  // set for this frame.
  gl::api.Uniform1f(m_lit.Uniform("u_normalOffset"), shadows ? m_shadowTexel * 1.5f : 0.0f);
  gl::api.ActiveTexture(GL_TEXTURE0);
  gl::api.BindTexture(GL_TEXTURE_2D, m_shadowMap);
  const GLint model = m_lit.Uniform("u_model"), normal = m_lit.Uniform("u_normalMatrix");
  const GLint color = m_lit.Uniform("u_color"), emission = m_lit.Uniform("u_emission"), unlit = m_lit.Uniform("u_unlit");
  // Draws with the uniform locations of m_lit, so it may run only while that program is in use.
  const auto drawMesh = [&](const MeshDraw& d) {
    const GlMeshCache::Buffers& b = m_meshes.Get(d.mesh);
    // The inverse transpose keeps normals at right angles to their surface when the scale differs
    // by axis; the model matrix would tilt them.
    const Mat4 normalMatrix = glm::inverseTranspose(d.model);
    gl::api.UniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
    gl::api.UniformMatrix4fv(normal, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    gl::api.Uniform4f(color, d.color.r, d.color.g, d.color.b, d.color.a);
    gl::api.Uniform3f(emission, d.emission.r, d.emission.g, d.emission.b);
    gl::api.Uniform1i(unlit, d.unlit ? 1 : 0);
    gl::api.BindVertexArray(b.vao);
    gl::api.DrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr);
  };
  for (const MeshDraw& d : list.opaque)
    if (d.visible) drawMesh(d);

  gl::api.Enable(GL_BLEND);
  // Alpha has its own factors so that the target's coverage stays right: 0.5 over an opaque 1
  // gives 0.5 + 0.5 = 1, where the colour factors would leave 0.75.
  gl::api.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Depth is still tested but no longer written, so a see-through surface does not cut away what
  // is blended after it.
  gl::api.DepthMask(GL_FALSE);
  for (const MeshDraw& d : list.transparent) drawMesh(d);

  // Particle quads run counter-clockwise on screen, which culling would take for back faces, and
  // ribbons may face either way.
  gl::api.Disable(GL_CULL_FACE);
  m_blend.Use();
  SetMatrix(m_blend, "u_viewProjection", viewProjection);
  DrawBlended(list.lines, false);
  DrawBlended(list.particles, true);

  // Undoes the blending, depth and vertex array settings, so that the passes that follow do not
  // inherit them.
  gl::api.BindVertexArray(0);
  gl::api.DepthMask(GL_TRUE);
  gl::api.Disable(GL_BLEND);
  gl::api.Disable(GL_DEPTH_TEST);
  // Runs on every 300th frame, about every five seconds at 60 fps, and after the frame's last mesh
  // has been drawn.
  if (++m_frames % 300 == 0) m_meshes.DropUnused();
}

}  // namespace engine
