/*
 * Turns a number, a short list or a colour string into a TweenValue, reporting other shapes as
 * errors.
 */
#include "engine/tween/TweenValue.h"

namespace engine::reflect {

void Codec<TweenValue>::Read(TweenValue& out, const Json& j, LoadContext& ctx, const DataPath& path) {
  // Resetting first means that a failed read leaves count at 0, which is "not given".
  out = TweenValue();
  if (j.is_number()) {
    out = TweenValue::Of(j.get<float>());
    return;
  }
  if (j.is_array() && j.size() >= 2 && j.size() <= 4) {
    float v[4] = {0, 0, 0, 0};
    const int n = static_cast<int>(j.size());
    if (ReadFloats(j, v, n, ctx, path, "a list of 2 to 4 numbers")) {
      for (int i = 0; i < 4; ++i) out.v[i] = v[i];
      out.count = n;
    }
    return;
  }
  if (j.is_string()) {
    Color c;
    // The colour reader returns no result, so an unchanged error count is the sign of success.
    const std::size_t before = ctx.Errors().size();
    Codec<Color>::Read(c, j, ctx, path);
    if (ctx.Errors().size() == before) out = TweenValue::Of(c);
    return;
  }
  ExpectedError(ctx, path, Expected(), j);
}

}  // namespace engine::reflect
