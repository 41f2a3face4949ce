/*
 * Fills a local table of GL functions and copies it to the shared api only when every name was
 * found, so a failed load leaves api untouched.
 */
#include "engine/render/Gl.h"

namespace engine::gl {

Api api;

bool Load(void* (*getProc)(const char*), bool es, const char*& missing) {
  Api loaded;
  loaded.es = es;
  missing = nullptr;
#define OAK_GL_LOAD(name)                                                          \
  loaded.name = reinterpret_cast<decltype(loaded.name)>(getProc("gl" #name));      \
  if (!loaded.name && !missing) missing = "gl" #name;
  OAK_GL_FUNCTIONS(OAK_GL_LOAD)
#undef OAK_GL_LOAD
  if (missing) return false;
  api = loaded;
  return true;
}

}  // namespace engine::gl
