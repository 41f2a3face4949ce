#pragma once
// The OpenGL ES 3.0 entry points the renderer uses, loaded from the current context at run time (no GL
// library is linked, so headless builds never load one). The same names serve a desktop GL 3.3 core
// context, which offers every one of them. Private to engine/render.

#include <GLES3/gl3.h>

namespace engine::gl {

#define OAK_GL_FUNCTIONS(X)                                                                              \
  X(ActiveTexture) X(AttachShader) X(BindAttribLocation) X(BindBuffer) X(BindFramebuffer)                 \
  X(BindRenderbuffer) X(BindTexture) X(BindVertexArray) X(BlendFunc) X(BlendFuncSeparate) X(BufferData)   \
  X(BufferSubData) X(CheckFramebufferStatus) X(Clear) X(ClearColor) X(ClearDepthf) X(ColorMask)           \
  X(CompileShader) X(CreateProgram) X(CreateShader) X(CullFace) X(DeleteBuffers) X(DeleteFramebuffers)    \
  X(DeleteProgram) X(DeleteRenderbuffers) X(DeleteShader) X(DeleteTextures) X(DeleteVertexArrays)         \
  X(DepthFunc) X(DepthMask) X(Disable) X(DrawArrays) X(DrawBuffers) X(DrawElements) X(Enable)                            \
  X(EnableVertexAttribArray) X(Finish) X(FramebufferRenderbuffer) X(FramebufferTexture2D) X(FrontFace)    \
  X(GenBuffers) X(GenFramebuffers) X(GenRenderbuffers) X(GenTextures) X(GenVertexArrays) X(GetError)      \
  X(GetIntegerv) X(GetProgramInfoLog) X(GetProgramiv) X(GetShaderInfoLog) X(GetShaderiv) X(GetString)     \
  X(GetUniformLocation) X(LinkProgram) X(PixelStorei) X(PolygonOffset) X(ReadBuffer) X(ReadPixels)                      \
  X(RenderbufferStorage) X(Scissor) X(ShaderSource) X(TexImage2D) X(TexParameteri) X(TexSubImage2D)       \
  X(Uniform1f) X(Uniform1i) X(Uniform2f) X(Uniform3f) X(Uniform4f) X(UniformMatrix4fv) X(UseProgram)      \
  X(VertexAttribPointer) X(Viewport)

/// Function pointers named without the "gl" prefix: gl::api.Clear(...) calls glClear.
struct Api {
#define OAK_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
  OAK_GL_FUNCTIONS(OAK_GL_MEMBER)
#undef OAK_GL_MEMBER
  /// True for an OpenGL ES context, false for desktop GL core (the shading language header differs).
  bool es = true;
};

extern Api api;

/// Loads every entry point through `getProc` (SDL_GL_GetProcAddress) for the current context. False,
/// with the first missing name in `missing`, when the context lacks one.
bool Load(void* (*getProc)(const char*), bool es, const char*& missing);

}  // namespace engine::gl
