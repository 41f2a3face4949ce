/*
 * Builds float tweens from a getter and a setter and hands them to the current TweenSystem. Both
 * forms of To end in MakeValueTween, differing only in whether the tween has a key. The start
 * value is read at startup and shared with the apply step through a small heap float.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <memory>

#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

TweenHandle MakeValueTween(ObjectId target, bool keyed, Tweens::Getter getter, Tweens::Setter setter,
                           float endValue, float duration, Ease ease) {
  auto tween = std::make_shared<Tween>();
  tween->settings.duration = duration;
  tween->settings.ease = ease;
  tween->autoKill = true;
  tween->keyed = keyed;
  tween->key = target;
  // Looks the target up by id each time, so no pointer to a destroyed object is kept.
  if (keyed) tween->targetAlive = [target] { return Object::FromId(target) != nullptr; };
  auto start = std::make_shared<float>(0.0f);
  tween->onStartup = [start, getter] { *start = getter ? getter() : 0.0f; };
  tween->onApply = [start, setter, endValue](const Tween& self, float eased) {
    // From 10 to 20 at eased 0.25 this gives 12.5, which snapping rounds to 13.
    float v = *start + (endValue - *start) * eased;
    if (self.settings.snapping) v = std::round(v);
    if (setter) setter(v);
  };
  TweenSystem::Current().Add(tween);
  tween->Play();
  return TweenHandle(tween);
}

}  // namespace

TweenHandle Tweens::To(ObjectId target, Getter getter, Setter setter, float endValue, float duration, Ease ease) {
  // An id that converts to false makes an unkeyed tween, which neither replaces others nor checks
  // for a living target.
  return MakeValueTween(target, static_cast<bool>(target), std::move(getter), std::move(setter), endValue, duration,
                        ease);
}

TweenHandle Tweens::To(Getter getter, Setter setter, float endValue, float duration, Ease ease) {
  return MakeValueTween({}, false, std::move(getter), std::move(setter), endValue, duration, ease);
}

int Tweens::Kill(ObjectId target, bool complete) { return TweenSystem::Current().KillByKey(target, complete); }

bool Tweens::IsTweening(ObjectId target) { return TweenSystem::Current().CountByKey(target) > 0; }

}  // namespace engine
