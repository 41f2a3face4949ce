/*
 * Evaluates a float curve made of keys and reads such curves from JSON. Evaluate finds the two
 * keys around a time and joins them with a straight line or a cubic, depending on whether they
 * carry tangents. The codec builds its keys in a local list and replaces the target curve only if
 * every key was valid.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cassert>

namespace engine {

// The order is checked by assert only, so builds without asserts rely on the caller; Evaluate
// searches by halves and needs sorted keys.
AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : m_keys(std::move(keys)) {
  assert(std::is_sorted(m_keys.begin(), m_keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; }));
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  return AnimationCurve({CurveKey{t0, v0}, CurveKey{t1, v1}});
}

AnimationCurve AnimationCurve::Constant(float value) { return AnimationCurve({CurveKey{0, value}}); }

float AnimationCurve::Evaluate(float time) const {
  if (m_keys.empty()) return 0;
  if (time <= m_keys.front().time) return m_keys.front().value;
  if (time >= m_keys.back().time) return m_keys.back().value;
  // The two returns above leave only times strictly between the first and last key, so `next` is
  // neither the first key nor the end, and next - 1 exists.
  const auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                     [](float t, const CurveKey& k) { return t < k.time; });
  const CurveKey& b = *next;
  const CurveKey& a = *(next - 1);
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  const float s = (time - a.time) / span;
  if (a.linear && b.linear) return a.value + (b.value - a.value) * s;
  // Hermite basis; a key without tangents contributes the straight segment's slope on its side.
  const float straight = (b.value - a.value) / span;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor span. With
  // flat tangents from (0, 0) to (1, 1), time 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.156.
  const float m0 = (a.linear ? straight : a.outTangent) * span;
  const float m1 = (b.linear ? straight : b.inTangent) * span;
  const float s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * m1;
}

namespace reflect {

void Codec<AnimationCurve>::Read(AnimationCurve& out, const Json& j, LoadContext& ctx, const DataPath& path) {
  if (!j.is_array()) return ExpectedError(ctx, path, Expected(), j);
  std::vector<CurveKey> keys;
  bool ok = true;
  // A bad key does not stop the loop, so one load reports the problems of all keys.
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Json& k = j[i];
    const DataPath at = path.Index(i);
    CurveKey key;
    if (k.is_array()) {
      float tv[2];
      if (!ReadFloats(k, tv, 2, ctx, at, "[time, value]")) {
        ok = false;
        continue;
      }
      key.time = tv[0];
      key.value = tv[1];
    } else if (k.is_object()) {
      for (auto it = k.begin(); it != k.end(); ++it) {
        const std::string& name = it.key();
        float* slot = name == "time" ? &key.time : name == "value" ? &key.value
                    : name == "inTangent" ? &key.inTangent : name == "outTangent" ? &key.outTangent : nullptr;
        if (!slot) {
          ctx.Error(at.Key(name), "unknown key '" + name + "' of a curve key (time, value, inTangent, outTangent)");
          ok = false;
          continue;
        }
        if (!it->is_number()) {
          ExpectedError(ctx, at.Key(name), "a number", *it);
          ok = false;
          continue;
        }
        *slot = it->get<float>();
        // One tangent is enough to make the key cubic; the other one then stays at 0, which is
        // flat.
        if (name == "inTangent" || name == "outTangent") key.linear = false;
      }
      if (!k.contains("time") || !k.contains("value")) {
        ctx.Error(at, "a curve key needs \"time\" and \"value\"");
        ok = false;
      }
    } else {
      ExpectedError(ctx, at, "a key [time, value] or {\"time\", \"value\", ...}", k);
      ok = false;
      continue;
    }
    if (!keys.empty() && key.time <= keys.back().time) {
      ctx.Error(at, "curve keys must be in increasing time order (" + std::to_string(key.time) + " after " +
                        std::to_string(keys.back().time) + ")");
      ok = false;
    }
    keys.push_back(key);
  }
  // After any error `out` keeps the curve it had.
  if (ok) out = AnimationCurve(std::move(keys));
}

}  // namespace reflect
}  // namespace engine
