#pragma once
// A value drawn afresh for each particle: a number (always that value) or [min, max] in data.

#include <string>

#include "engine/reflect/Codec.h"

namespace engine {

struct FloatRange {
  float min = 0;
  float max = 0;

  FloatRange() = default;
  FloatRange(float value) : min(value), max(value) {}
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
  /// A value from [min, max], both ends included, from engine::Random (none drawn when min == max).
  float Draw() const;
};

namespace reflect {

template <>
struct Codec<FloatRange> : PlainCopy<FloatRange> {
  static std::string Expected() { return "a number or [min, max]"; }
  static void Read(FloatRange& out, const Json& j, LoadContext& ctx, const DataPath& path);
};

}  // namespace reflect
}  // namespace engine
