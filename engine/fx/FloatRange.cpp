/*
 * Draws a value from a range and reads such a range from JSON, where a plain number n becomes [n,
 * n].
 */
#include "engine/fx/FloatRange.h"

#include "engine/core/Random.h"

namespace engine {

float FloatRange::Draw() const { return min == max ? min : Random::Range(min, max); }

namespace reflect {

void Codec<FloatRange>::Read(FloatRange& out, const Json& j, LoadContext& ctx, const DataPath& path) {
  if (j.is_number()) {
    out = FloatRange(j.get<float>());
    return;
  }
  float v[2];
  if (!ReadFloats(j, v, 2, ctx, path, "a number or [min, max]")) return;
  // A reversed pair is reported and leaves the output as it was.
  if (v[0] > v[1]) return ctx.Error(path, "expected [min, max] with min <= max, got " + j.dump());
  out = FloatRange(v[0], v[1]);
}

}  // namespace reflect
}  // namespace engine
