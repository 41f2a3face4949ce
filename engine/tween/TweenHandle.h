#pragma once
// A caller's handle to a running tween. Weak: it never keeps the tween alive, and every call on a handle
// whose tween has ended or been killed does nothing.

#include <functional>
#include <memory>

#include "engine/tween/Tween.h"

namespace engine {

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<Tween> tween) : m_tween(std::move(tween)) {}

  /// Running: not killed and not finished.
  bool IsActive() const;
  bool IsPlaying() const;
  /// Stops the tween where it is; with `complete` it jumps to its end first (OnComplete runs).
  void Kill(bool complete = false);
  void Pause();
  void Play();
  void Complete();

  /// Round the tweened value to whole numbers.
  TweenHandle& SetSnapping(bool snapping);
  /// Advance with the unscaled clock instead of the scaled one.
  TweenHandle& SetUpdate(bool ignoreTimeScale);
  TweenHandle& SetEase(Ease ease);
  /// Seconds before the tween starts; only before it has started.
  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Called once, in the frame the tween reaches its end (not when it is killed).
  TweenHandle& OnComplete(std::function<void()> callback);

 private:
  std::shared_ptr<Tween> Lock() const;
  std::weak_ptr<Tween> m_tween;
};

}  // namespace engine
