/*
 * Holds the list of tweens and steps it once a frame. Killing a tween leaves it in the list, and
 * the end of AnimationPass drops whatever is no longer active. Until then the counting and killing
 * methods have to test for activity themselves. This lets callbacks add or kill tweens during a
 * walk without shifting the entries.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

TweenSystem& TweenSystem::Current() {
  Runtime& rt = Runtime::Current();
  if (TweenSystem* s = rt.GetSubsystem<TweenSystem>()) return *s;
  return *rt.AddSubsystem(std::make_unique<TweenSystem>());
}

void TweenSystem::Add(std::shared_ptr<Tween> tween) {
  if (!tween) return;
  // Done before the push, or the new tween would match its own key.
  if (tween->keyed) KillByKey(tween->key);
  m_tweens.push_back(std::move(tween));
}

int TweenSystem::KillByKey(ObjectId key, bool complete) {
  int killed = 0;
  // Completing may run callbacks that add tweens: walk a copy.
  const std::vector<std::shared_ptr<Tween>> tweens = m_tweens;
  for (const auto& t : tweens) {
    // Skipping inactive tweens keeps those awaiting removal out of the returned count.
    if (!t->keyed || !(t->key == key) || !t->IsActive()) continue;
    if (complete) t->Complete();
    t->Kill();
    ++killed;
  }
  return killed;
}

int TweenSystem::CountByKey(ObjectId key) const {
  return static_cast<int>(std::count_if(m_tweens.begin(), m_tweens.end(), [&](const auto& t) {
    return t->keyed && t->key == key && t->IsActive() && !(t->autoKill && t->IsComplete());
  }));
}

int TweenSystem::ActiveCount() const {
  return static_cast<int>(std::count_if(m_tweens.begin(), m_tweens.end(), [](const auto& t) { return t->IsActive(); }));
}

void TweenSystem::AnimationPass(float dt) {
  const std::uint64_t frame = Time::FrameCount();
  const float unscaled = Time::UnscaledDeltaTime();
  // Tweens added by callbacks during the walk wait for the next frame.
  const std::size_t n = m_tweens.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::shared_ptr<Tween> t = m_tweens[i];  // a callback may add tweens and move the list
    t->Advance(t->settings.ignoreTimeScale ? unscaled : dt, frame);
    // Without autoKill a finished tween stays in the list.
    if (t->autoKill && t->IsComplete()) t->Kill();
  }
  // Erasing waits until the loop is over because the walk goes by index.
  m_tweens.erase(std::remove_if(m_tweens.begin(), m_tweens.end(), [](const auto& t) { return !t->IsActive(); }),
                 m_tweens.end());
}

}  // namespace engine
