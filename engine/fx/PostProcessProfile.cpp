/*
 * Reads a JSON object of settings into a profile and lays that profile over a set of
 * post-processing values. One table ties a JSON key to its override bit and its settings member,
 * and both reading and blending walk that table. The bits set while loading decide what BlendInto
 * later touches. The registered asset kind forwards to the same Load that other code can call
 * directly.
 */
#include "engine/fx/PostProcessProfile.h"

#include <iterator>

#include "engine/reflect/Codec.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

namespace engine {
namespace {

using reflect::Json;
using reflect::LoadContext;

// Exactly one of `number` and `colour` is non-null in each row; the readers test `number` and
// otherwise use `colour` without a check.
struct SettingKey {
  const char* key;
  unsigned bit;
  float PostProcessSettings::*number;
  Color PostProcessSettings::*colour;
};

// A new setting needs a row here besides its bit and member: without one its key is reported as
// unknown and BlendInto leaves it alone.
const SettingKey kKeys[] = {
    {"exposure", PostProcessProfile::kExposure, &PostProcessSettings::exposure, nullptr},
    {"contrast", PostProcessProfile::kContrast, &PostProcessSettings::contrast, nullptr},
    {"saturation", PostProcessProfile::kSaturation, &PostProcessSettings::saturation, nullptr},
    {"tint", PostProcessProfile::kTint, nullptr, &PostProcessSettings::tint},
    {"vignette", PostProcessProfile::kVignette, &PostProcessSettings::vignette, nullptr},
    {"vignetteColor", PostProcessProfile::kVignetteColor, nullptr, &PostProcessSettings::vignetteColor},
    {"bloom", PostProcessProfile::kBloom, &PostProcessSettings::bloom, nullptr},
    {"bloomThreshold", PostProcessProfile::kBloomThreshold, &PostProcessSettings::bloomThreshold, nullptr},
};

void ReadProfile(PostProcessProfile& p, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) return reflect::ExpectedError(ctx, "", "an object of post-processing settings", j);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const SettingKey* key = nullptr;
    for (const SettingKey& k : kKeys)
      if (it.key() == k.key) key = &k;
    const std::string path = "/" + it.key();
    if (!key) {
      std::string names;
      for (const SettingKey& k : kKeys) names += (names.empty() ? "" : ", ") + std::string(k.key);
      ctx.Error(path, "unknown setting '" + it.key() + "' (" + names + ")");
      continue;
    }
    // A growing error count is how a failed value is noticed. The bit is set only when the count
    // stays the same, so a malformed value is not blended, while the other keys still load.
    const std::size_t before = ctx.Errors().size();
    if (key->number)
      reflect::Codec<float>::Read(p.settings.*key->number, it.value(), ctx, path);
    else
      reflect::Codec<Color>::Read(p.settings.*key->colour, it.value(), ctx, path);
    if (ctx.Errors().size() == before) p.overrides |= key->bit;
  }
}

}  // namespace

// The result depends on what `out` already holds: exposure 0 blended towards 1 at 0.25 gives 0.25,
// and a second profile with 2 at 0.5 then gives 1.125. The factor is clamped first because
// LerpUnclamped does not do it.
void PostProcessProfile::BlendInto(PostProcessSettings& out, float factor) const {
  const float f = math::Clamp01(factor);
  if (f <= 0) return;
  for (const SettingKey& k : kKeys) {
    if (!(overrides & k.bit)) continue;
    if (k.number)
      out.*k.number = math::LerpUnclamped(out.*k.number, settings.*k.number, f);
    else
      out.*k.colour = math::LerpColor(out.*k.colour, settings.*k.colour, f);
  }
}

std::shared_ptr<PostProcessProfile> PostProcessProfile::Load(const std::string& profileName, LoadContext& outer) {
  return Content::LoadJsonFile<PostProcessProfile>("postfx", profileName, outer, [&](const Json& json, LoadContext& ctx) {
    auto p = std::make_shared<PostProcessProfile>();
    p->name = profileName;
    ReadProfile(*p, json, ctx);
    return p;
  });
}

void PostProcessProfile::RegisterKind() {
  Assets::RegisterKind(kAssetKind, [](const std::string& n, LoadContext& ctx) -> std::shared_ptr<Asset> {
    return Load(n, ctx);
  });
}

}  // namespace engine
