/*
 * Words each value kind as a phrase saying what must be written in data.
 */
#include "engine/reflect/Value.h"

namespace engine::reflect {

const char* ValueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::None: return "no argument";
    case ValueKind::Bool: return "true or false";
    case ValueKind::Int: return "a whole number";
    case ValueKind::Float: return "a number";
    case ValueKind::String: return "a string";
    case ValueKind::Vec2: return "[x, y]";
    case ValueKind::Vec3: return "[x, y, z]";
    case ValueKind::Vec4: return "[x, y, z, w]";
    case ValueKind::Quat: return "a rotation";
    case ValueKind::Color: return "a colour";
    case ValueKind::Object: return "a reference \"#id\" or \"#id:Type\"";
  }
  // Reached only by a number cast to ValueKind that matches no case. Without a default label,
  // compilers can warn when a new kind lacks its phrase.
  return "?";
}

}  // namespace engine::reflect
