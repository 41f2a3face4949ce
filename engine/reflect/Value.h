/*
 * Carries one operation argument in a variant and maps a C++ parameter type to its kind and to the
 * code that unpacks it. TypeBuilder records the kind at registration and unpacks with From when
 * the operation is called. The Value must already hold exactly the matching alternative: std::get
 * throws otherwise, and an int is not converted to a float.
 */
#pragma once

#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine::reflect {

/// A dynamically typed value: the argument of an operation called from data.
using Value = std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Vec4, Quat, Color, ObjectId>;

/// The kinds of value an operation parameter can take.
enum class ValueKind { None, Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Color, Object };

const char* ValueKindName(ValueKind kind);

namespace detail {

// Left undefined, so binding an operation whose parameter type has no specialisation fails to
// compile.
template <class A>
struct ArgTraits;

template <>
struct ArgTraits<bool> {
  static constexpr ValueKind kKind = ValueKind::Bool;
  static bool From(const Value& v) { return std::get<bool>(v); }
};
template <>
struct ArgTraits<int> {
  static constexpr ValueKind kKind = ValueKind::Int;
  static int From(const Value& v) { return std::get<int>(v); }
};
template <>
struct ArgTraits<float> {
  static constexpr ValueKind kKind = ValueKind::Float;
  static float From(const Value& v) { return std::get<float>(v); }
};
template <>
struct ArgTraits<std::string> {
  static constexpr ValueKind kKind = ValueKind::String;
  // Refers to the string inside `v`, so the Value must outlive the use of the result.
  static const std::string& From(const Value& v) { return std::get<std::string>(v); }
};
template <>
struct ArgTraits<Vec3> {
  static constexpr ValueKind kKind = ValueKind::Vec3;
  static Vec3 From(const Value& v) { return std::get<Vec3>(v); }
};
template <>
struct ArgTraits<Color> {
  static constexpr ValueKind kKind = ValueKind::Color;
  static Color From(const Value& v) { return std::get<Color>(v); }
};
template <class T>
struct ArgTraits<T*> {
  static_assert(std::is_base_of_v<Object, T>, "pointer parameters must be objects or components");
  static constexpr ValueKind kKind = ValueKind::Object;
  // The id is resolved at each call, and an object that is not a T arrives as nullptr.
  static T* From(const Value& v) { return dynamic_cast<T*>(Object::FromId(std::get<ObjectId>(v))); }
};

// Strips reference and const, so a `const std::string&` parameter uses the std::string traits.
template <class A>
using Arg = ArgTraits<std::remove_cv_t<std::remove_reference_t<A>>>;

template <class A>
constexpr ValueKind ArgKindOf() {
  return Arg<A>::kKind;
}

}  // namespace detail

}  // namespace engine::reflect
