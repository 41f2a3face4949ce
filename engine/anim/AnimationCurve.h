#pragma once
// A float over time made of keys: linear between keys given as [time, value], cubic Hermite where keys
// carry tangents. Before the first key and after the last the curve holds the end values. Used by
// state behaviours for shapes over a state's normalised time ("turn faster mid-swing").
//
// In data: [[0, 0], [0.5, 1], [1, 0]] or [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, ...].

#include <string>
#include <vector>

#include "engine/reflect/Codec.h"

namespace engine {

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;   ///< slope arriving at the key (value per unit time)
  float outTangent = 0;  ///< slope leaving the key
  bool linear = true;    ///< no tangents given: the segments on both sides are straight
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  /// Keys must be in increasing time order.
  explicit AnimationCurve(std::vector<CurveKey> keys);
  /// A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// The same value everywhere.
  static AnimationCurve Constant(float value);

  /// 0 for a curve without keys.
  float Evaluate(float time) const;
  const std::vector<CurveKey>& Keys() const { return m_keys; }
  int Length() const { return static_cast<int>(m_keys.size()); }

 private:
  std::vector<CurveKey> m_keys;
};

namespace reflect {

template <>
struct Codec<AnimationCurve> : PlainCopy<AnimationCurve> {
  static std::string Expected() { return "a list of keys [time, value] or {\"time\", \"value\", \"inTangent\", \"outTangent\"}"; }
  static void Read(AnimationCurve& out, const Json& j, LoadContext& ctx, const DataPath& path);
};

}  // namespace reflect
}  // namespace engine
