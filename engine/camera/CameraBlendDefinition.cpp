/*
 * Maps a blend's progress to the weight of the new camera, by a fixed polynomial or the custom
 * curve. Progress is clamped first, so running past the end gives the same weight as the end
 * itself.
 */
#include "engine/camera/CameraBlendDefinition.h"

#include "engine/reflect/Registry.h"

namespace engine {

float CameraBlendDefinition::Weight(float progress) const {
  const float t = math::Clamp01(progress);
  switch (style) {
    // Full weight even at progress 0.
    case CameraBlendStyle::Cut: return 1;
    case CameraBlendStyle::EaseInOut: return t * t * (3 - 2 * t);
    // Slope 0 at the start and 1 at the end, so the blend leaves its ease straight into the new view.
    case CameraBlendStyle::EaseIn: return t * t * (2 - t);
    case CameraBlendStyle::EaseOut: {
      const float u = 1 - t;
      // EaseIn mirrored in both progress and weight: at t = 0.25, u is 0.75 and the weight is
      // about 0.297.
      return 1 - u * u * (2 - u);
    }
    case CameraBlendStyle::HardIn: return t * t * t;
    case CameraBlendStyle::HardOut: {
      const float u = 1 - t;
      return 1 - u * u * u;
    }
    case CameraBlendStyle::Linear: return t;
    case CameraBlendStyle::Custom:
      return customCurve.Length() == 0 ? t : math::Clamp01(customCurve.Evaluate(t));
  }
  // Reached only if style holds a value outside the enum, which then blends linearly.
  return t;
}

void CameraBlendDefinition::Register(reflect::Registry& r) {
  // Data files name styles by these strings, so renaming one breaks existing data.
  r.Enum<CameraBlendStyle>("engine::CameraBlendStyle")
      .Value("Cut", CameraBlendStyle::Cut)
      .Value("EaseInOut", CameraBlendStyle::EaseInOut)
      .Value("EaseIn", CameraBlendStyle::EaseIn)
      .Value("EaseOut", CameraBlendStyle::EaseOut)
      .Value("HardIn", CameraBlendStyle::HardIn)
      .Value("HardOut", CameraBlendStyle::HardOut)
      .Value("Linear", CameraBlendStyle::Linear)
      .Value("Custom", CameraBlendStyle::Custom);
  r.Record<CameraBlendDefinition>("engine::CameraBlendDefinition")
      .Field("style", &CameraBlendDefinition::style)
      .Field("duration", &CameraBlendDefinition::duration)
      .Field("customCurve", &CameraBlendDefinition::customCurve);
}

}  // namespace engine
