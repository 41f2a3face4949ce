#pragma once
// A lower and an upper float bound, set in scene data ({"min": 2, "max": 5}).

namespace engine::reflect {
class Registry;
}

struct MinMax {
  float min = 0;
  float max = 0;

  MinMax() = default;
  MinMax(float min, float max) : min(min), max(max) {}

  float Min() const { return min; }
  void SetMin(float value) { min = value; }
  float Max() const { return max; }
  void SetMax(float value) { max = value; }
  /// Uniform in [min, max], both ends reachable (engine generator).
  float RandomValue() const;
  /// `min` below it, else `max` above it, else `value` (with min > max: `min` below min, `max` otherwise).
  float Clamp(float value) const;

  static void Register(engine::reflect::Registry& r);
};
