#pragma once
// The start or end value of a component tween as written in data: a number, a list of 2 to 4 numbers, or
// a colour "#RRGGBB[AA]". Which shape a tween needs depends on its kind; the component checks it.

#include <string>

#include "engine/core/Math.h"
#include "engine/reflect/Codec.h"

namespace engine {

struct TweenValue {
  float v[4] = {0, 0, 0, 0};
  int count = 0;  ///< 0: not given

  bool IsSet() const { return count > 0; }
  Vec2 AsVec2() const { return {v[0], v[1]}; }
  Vec3 AsVec3() const { return count == 1 ? Vec3(v[0]) : Vec3(v[0], v[1], v[2]); }
  Color AsColor() const { return {v[0], v[1], v[2], count >= 4 ? v[3] : 1.0f}; }
  static TweenValue Of(float x) { return {{x, 0, 0, 0}, 1}; }
  static TweenValue Of(Vec2 x) { return {{x.x, x.y, 0, 0}, 2}; }
  static TweenValue Of(Vec3 x) { return {{x.x, x.y, x.z, 0}, 3}; }
  static TweenValue Of(Color c) { return {{c.r, c.g, c.b, c.a}, 4}; }
};

namespace reflect {

template <>
struct Codec<TweenValue> : PlainCopy<TweenValue> {
  static std::string Expected() { return "a number, a list of 2 to 4 numbers or a colour \"#RRGGBB[AA]\""; }
  static void Read(TweenValue& out, const Json& j, LoadContext& ctx, const DataPath& path);
};

}  // namespace reflect
}  // namespace engine
