/*
 * Turns a pair of shader sources into a linked GL program. Build compiles both through Compile,
 * which puts the text of Header in front, then links them. The new program replaces the held one
 * only once it has linked, so a failed rebuild leaves the earlier one in use.
 */
#include "engine/render/GlProgram.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string Header() {
  // ES fragment shaders have no default precision for floats or shadow samplers, so sources that
  // use them without these lines would not compile. The version must be the first line of the
  // text.
  return gl::api.es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                    : "#version 330 core\n";
}

GLuint Compile(GLenum kind, std::string_view source, std::string_view name) {
  const std::string text = Header() + std::string(source);
  const GLuint shader = gl::api.CreateShader(kind);
  const char* data = text.c_str();
  gl::api.ShaderSource(shader, 1, &data, nullptr);
  gl::api.CompileShader(shader);
  GLint ok = 0;
  gl::api.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    gl::api.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte is kept, so an absent log prints as an empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    gl::api.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    Log::Error(std::string("render: the ") + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of '" +
               std::string(name) + "' does not compile: " + log.data());
    gl::api.DeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (m_program) gl::api.DeleteProgram(m_program);
}

bool GlProgram::Build(std::string_view name, std::string_view vertex, std::string_view fragment,
                      std::initializer_list<const char*> attributes) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
  // The fragment shader is compiled only after the vertex shader succeeded, so a zero `fs` covers
  // both failures.
  const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, name) : 0;
  if (!fs) {
    if (vs) gl::api.DeleteShader(vs);
    return false;
  }
  const GLuint program = gl::api.CreateProgram();
  gl::api.AttachShader(program, vs);
  gl::api.AttachShader(program, fs);
  GLuint location = 0;
  // Locations take effect at link time, so they are bound first. The first name gets 0, the second
  // 1.
  for (const char* attribute : attributes) gl::api.BindAttribLocation(program, location++, attribute);
  gl::api.LinkProgram(program);
  // Shaders still attached are only marked for deletion; GL frees them together with the program.
  gl::api.DeleteShader(vs);
  gl::api.DeleteShader(fs);
  GLint ok = 0;
  gl::api.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    gl::api.GetProgramInfoLog(program, sizeof log, nullptr, log);
    Log::Error("render: the shaders of '" + std::string(name) + "' do not link: " + log);
    gl::api.DeleteProgram(program);
    return false;
  }
  if (m_program) gl::api.DeleteProgram(m_program);
  m_program = program;
  return true;
}

}  // namespace engine
