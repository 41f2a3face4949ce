#pragma once
// One tween: a player that moves a progress from 0 to 1 over `duration` seconds, after an optional delay,
// through an ease, for a number of loops, and hands the eased progress to an applier. It knows nothing
// of what it animates: component tweens and value tweens give it their own startup and applier.
//
// Timing: the TweenSystem advances playing tweens once per frame, after Update and the routines. A
// tween started (played, restarted) during a frame does not advance in that frame's pass: its time
// starts counting with the next frame, so a 1 s tween at 0.1 s frames completes 10 frames after the
// frame it started in, and its OnComplete runs in that frame's pass.

#include <cstdint>
#include <functional>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

namespace reflect {
class Registry;
}

enum class LoopType {
  Restart,  ///< every loop runs from the start to the end
  Yoyo,     ///< odd loops run from the end back to the start
};

/// Registers the enum as "engine::LoopType".
void RegisterLoopType(reflect::Registry& registry);

class Tween {
 public:
  struct Settings {
    float duration = 1;       ///< seconds per loop; 0 jumps to the end on the first advance
    float delay = 0;          ///< seconds before the first loop (and after a restart that includes it)
    Ease ease = Ease::OutQuad;
    int loops = 1;            ///< number of loops; -1 repeats for ever
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;  ///< advance with the unscaled clock
    bool snapping = false;         ///< appliers round their values to whole numbers
  };
  Settings settings;

  /// Called once before the first apply, to capture start values from the target.
  std::function<void()> onStartup;
  /// Sets the target for `eased` progress (0 start, 1 end; may overshoot).
  std::function<void(const Tween& self, float eased)> onApply;
  /// Called when the tween reaches its end playing forwards, or is completed at once.
  std::function<void()> onComplete;
  /// When set and false, the tween is killed without touching its target (the target is gone).
  std::function<bool()> targetAlive;

  bool IsActive() const { return !m_killed; }
  bool IsPlaying() const { return m_playing && !m_killed; }
  bool IsComplete() const { return m_complete; }
  bool IsBackwards() const { return m_backwards; }
  bool HasStarted() const { return m_started; }
  /// Seconds into the loops (delay excluded), 0 to duration × loops.
  double Position() const { return m_position; }
  /// Total length of all loops; infinite for loops = -1.
  double TotalDuration() const;

  /// Plays in the current direction from where it is (a complete tween stays complete).
  void Play();
  void Pause();
  /// Plays towards the end (from where it is).
  void PlayForward();
  /// Plays towards the start from where it is; nothing to do at the start.
  void PlayBackwards();
  /// Back to the start (values applied if it had started) and playing forwards, with the delay again
  /// when `includeDelay`.
  void Restart(bool includeDelay = true);
  /// Back to the start (values applied if it had started) and paused.
  void Rewind(bool includeDelay = true);
  /// Straight to the end of the last loop, then OnComplete. Ignored for infinite loops.
  void Complete();
  /// Changes the delay; a tween still waiting for its first start waits the new delay from now.
  void SetDelay(float seconds);
  /// Stops for good; the system drops it. The target keeps its current values.
  void Kill();

  /// Advances by `dt` seconds of its clock. `frame` is the frame count, used to skip the frame in which
  /// the tween was started. Called by the TweenSystem.
  void Advance(float dt, std::uint64_t frame);

  /// Identity used by value tweens so that a new tween on the same target replaces the running one.
  ObjectId key;
  bool keyed = false;
  /// Value tweens are dropped once complete; component tweens stay for later restarts.
  bool autoKill = false;

 private:
  void StartPlaying();
  void EnsureStarted();
  void ApplyAt(double position);

  double m_position = 0;
  double m_delayLeft = -1;  ///< < 0: the delay has not been armed yet (armed by the first play)
  std::uint64_t m_startFrame = 0;
  bool m_playing = false;
  bool m_backwards = false;
  bool m_complete = false;
  bool m_started = false;
  bool m_killed = false;
};

}  // namespace engine
