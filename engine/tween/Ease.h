#pragma once
// Easing curves: each maps the linear progress t in [0, 1] to the eased progress, 0 at t = 0 and 1 at
// t = 1. Back and elastic curves overshoot (values outside 0..1 in between).

namespace engine {

namespace reflect {
class Registry;
}

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// Eased progress for linear progress `t` (clamped to [0, 1] first).
float EvaluateEase(Ease ease, float t);

/// Registers the enum as "engine::Ease".
void RegisterEase(reflect::Registry& registry);

}  // namespace engine
