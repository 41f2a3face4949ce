#pragma once
// How the brain goes from one virtual camera to the next: the shape of the blend and how long it takes.
// In data: { "style": "EaseInOut", "duration": 2 } or { "style": "Custom", "duration": 1,
// "customCurve": [[0, 0], [0.3, 0.8], [1, 1]] }.

#include "engine/anim/AnimationCurve.h"

namespace engine {

namespace reflect {
class Registry;
}

enum class CameraBlendStyle {
  Cut,        ///< no blend: the new camera takes over at once
  EaseInOut,  ///< slow start, slow end
  EaseIn,     ///< slow start, full speed at the end
  EaseOut,    ///< full speed at the start, slow end
  HardIn,     ///< very slow start, fast end
  HardOut,    ///< fast start, very slow end
  Linear,
  Custom,     ///< `customCurve` over 0..1
};

struct CameraBlendDefinition {
  CameraBlendStyle style = CameraBlendStyle::EaseInOut;
  float duration = 2;  ///< seconds; 0 or less is a cut
  /// Weight of the new camera (0..1, clamped) over the blend's progress 0..1. A curve without keys
  /// blends linearly.
  AnimationCurve customCurve;

  CameraBlendDefinition() = default;
  CameraBlendDefinition(CameraBlendStyle s, float seconds) : style(s), duration(seconds) {}

  bool IsCut() const { return style == CameraBlendStyle::Cut || !(duration > 0); }
  /// Weight of the new camera, 0..1, at `progress` (0 at the start of the blend, 1 at its end).
  float Weight(float progress) const;

  static void Register(reflect::Registry& r);
};

}  // namespace engine
