#pragma once
// The full-screen colour pass applied to the drawn scene (not to the interface): exposure, saturation,
// contrast, tint, vignette and bloom. The default values leave the picture as it is.

#include "engine/core/Math.h"

namespace engine {

struct PostEffects {
  float exposure = 0;             ///< stops: each +1 doubles the brightness
  float contrast = 0;             ///< -1 flat grey to 1 double contrast; 0 unchanged
  float saturation = 1;           ///< 0 grey, 1 unchanged, above 1 more vivid
  Color tint{1, 1, 1, 1};         ///< multiplies the colour
  float vignette = 0;             ///< 0 none to 1 strong darkening towards the corners
  Color vignetteColor{0, 0, 0, 1};
  float bloom = 0;                ///< strength of the glow around parts brighter than the threshold
  float bloomThreshold = 0.8f;    ///< 0..1

  bool IsNeutral() const {
    return exposure == 0 && contrast == 0 && saturation == 1 && tint == Color{1, 1, 1, 1} && vignette <= 0 && bloom <= 0;
  }
};

}  // namespace engine
