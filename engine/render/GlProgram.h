#pragma once
// A linked shader program from vertex and fragment sources written in GLSL ES 3.00 without a version
// line; the line (and precision) for the current context is put in front. Private to engine/render;
// needs a current GL context for its whole life.

#include <string>
#include <string_view>

#include "engine/render/Gl.h"

namespace engine {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; on failure logs the compiler's message under `name` and returns false.
  /// `attributes` names the vertex inputs in location order.
  bool Build(std::string_view name, std::string_view vertex, std::string_view fragment,
             std::initializer_list<const char*> attributes);
  void Use() const { gl::api.UseProgram(m_program); }
  /// -1 when the program has no such uniform (optimised away or misspelt).
  GLint Uniform(const char* name) const { return gl::api.GetUniformLocation(m_program, name); }
  GLuint Id() const { return m_program; }

 private:
  GLuint m_program = 0;
};

}  // namespace engine
