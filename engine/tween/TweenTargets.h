#pragma once
// How component tweens reach the interface properties they animate (a canvas group's alpha, an image's
// colour, a rect's anchored position). The interface toolkit sits beside this module, so it installs
// these accessors at start-up; until it does, tweens of those kinds report that the target has none.
// Each getter returns false when the object has no such property.

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

struct TweenTargetHooks {
  /// Fade: a canvas group's alpha, else the alpha of the object's image (graphic) colour.
  std::function<bool(GameObject&, float&)> getAlpha;
  std::function<void(GameObject&, float)> setAlpha;
  /// Colour: the object's image (graphic) colour.
  std::function<bool(GameObject&, Color&)> getColor;
  std::function<void(GameObject&, Color)> setColor;
  /// Anchored position: the object's rect transform, in pixels.
  std::function<bool(GameObject&, Vec2&)> getAnchoredPosition;
  std::function<void(GameObject&, Vec2)> setAnchoredPosition;
};

class TweenTargets {
 public:
  /// Replaces the installed accessors (global, for every Runtime).
  static void Install(TweenTargetHooks hooks);
  static const TweenTargetHooks& Hooks();
};

}  // namespace engine
