#pragma once
// Value tweens: animate any float through a getter and a setter. A tween keyed by a target (the object
// whose value it drives, a slider say) replaces the running tween of the same target, and ends without
// touching anything once that object is gone, so the setter may use a pointer to it.
//
//   Tweens::To(bar->Id(), [bar] { return bar->value; }, [bar](float v) { bar->value = v; }, 0.4f, 1.0f)
//       .SetSnapping(false);

#include <functional>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Tweens {
 public:
  using Getter = std::function<float()>;
  using Setter = std::function<void(float)>;

  /// Tweens from the getter's value when the tween starts (the frame it is made, or after its delay) to
  /// `endValue` over `duration` seconds of scaled time. Kills the running tween of `target` first.
  static TweenHandle To(ObjectId target, Getter getter, Setter setter, float endValue, float duration,
                        Ease ease = Ease::OutQuad);
  /// As above with no target: nothing replaces it, and the caller keeps the setter valid.
  static TweenHandle To(Getter getter, Setter setter, float endValue, float duration, Ease ease = Ease::OutQuad);

  /// Kills the running tweens of `target` (completing them first with `complete`); returns how many.
  static int Kill(ObjectId target, bool complete = false);
  static bool IsTweening(ObjectId target);
};

}  // namespace engine
