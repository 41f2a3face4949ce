#pragma once
// Alpha, interactivity and touch blocking for an object and everything below it. Nested groups multiply
// their alphas and must all allow interaction or touches; a disabled group component has no effect.

#include "engine/core/Behaviour.h"

namespace engine::reflect {
class Registry;
}

namespace engine {

class GameObject;

class CanvasGroup final : public Behaviour {
 public:
  /// 0 (invisible) to 1; values outside are taken as the nearest end. Tweens write it directly.
  float alpha = 1;
  /// False: buttons, sliders and drop-downs below ignore taps (they still take them from the world).
  bool interactable = true;
  /// False: nothing below is a target for taps, which pass through to what lies beneath.
  bool blocksRaycasts = true;

  /// This group's alpha times that of every enabled group above it.
  float EffectiveAlpha() const;

  void SetAlpha(float value) { alpha = value; }
  void SetInteractable(bool value) { interactable = value; }
  void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }

  /// Product of the enabled groups' alphas on `object` and above it (1 with none).
  static float AlphaAt(const GameObject& object);
  /// Whether every enabled group on `object` and above it is interactable.
  static bool InteractableAt(const GameObject& object);
  /// Whether every enabled group on `object` and above it blocks touches.
  static bool BlocksRaycastsAt(const GameObject& object);

  static void Register(reflect::Registry& r);
};

}  // namespace engine
