#pragma once
// Owns every running tween of a Runtime and advances them once a frame in the animation pass (after
// Update and the routines, before LateUpdate): scaled time, or unscaled for tweens that ignore the time
// scale. Tweens added during the pass (from a completion callback, say) first advance next frame.

#include <memory>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenSystem final : public Subsystem {
 public:
  /// The tween system of the current Runtime (made on first use; the app adds it up front).
  static TweenSystem& Current();

  /// Takes part in the frame from now on. A keyed tween kills the running tweens with the same key.
  void Add(std::shared_ptr<Tween> tween);
  /// Kills the running keyed tweens whose key is `key`; with `complete` they jump to their end first.
  int KillByKey(ObjectId key, bool complete = false);
  /// Running (playing or paused, not killed) tweens with this key.
  int CountByKey(ObjectId key) const;
  int ActiveCount() const;

  void AnimationPass(float dt) override;

 private:
  std::vector<std::shared_ptr<Tween>> m_tweens;
};

}  // namespace engine
