/*
 * Runs one tween's clock and state, and turns its position into eased progress for the applier.
 * Position counts seconds across all loops without the delay, and the play, rewind and complete
 * calls move it or change direction. Advance consumes the delay first, fires the startup callback
 * once, then moves the position and applies it. Killing is final: the control calls return early
 * afterwards.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/reflect/Registry.h"

namespace engine {
namespace {

// Frame times are floats summed in doubles; a tween whose length is a whole number of frames must end
// on that frame, not one later because of rounding.
constexpr double kEndTolerance = 1e-6;

// Without a runtime the frame counts as 0.
std::uint64_t CurrentFrame() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->Clock().frameCount : 0;
}

}  // namespace

double Tween::TotalDuration() const {
  if (settings.loops < 0) return std::numeric_limits<double>::infinity();
  const int loops = settings.loops < 1 ? 1 : settings.loops;
  return static_cast<double>(settings.duration > 0 ? settings.duration : 0) * loops;
}

void Tween::StartPlaying() {
  if (m_delayLeft < 0) m_delayLeft = settings.delay;
  // A tween already playing keeps its start frame, so playing it again does not cost it a frame.
  if (m_playing) return;
  m_playing = true;
  m_startFrame = CurrentFrame();
}

void Tween::EnsureStarted() {
  if (m_started) return;
  m_started = true;
  if (onStartup) onStartup();
}

void Tween::ApplyAt(double position) {
  if (!onApply) return;
  const double d = settings.duration;
  const int loops = settings.loops < 0 ? -1 : (settings.loops < 1 ? 1 : settings.loops);
  double loop = 0, t = 0;
  if (position <= 0) {
    t = 0;
  } else if (d <= 0) {
    loop = loops < 0 ? 0 : loops - 1;
    t = 1;
  } else {
    loop = std::floor(position / d);
    t = (position - loop * d) / d;
    // The exact end belongs to the last loop: with d = 2 and 3 loops, position 6 gives loop 3,
    // which becomes loop 2 at t = 1.
    if (loops > 0 && loop >= loops) {
      loop = loops - 1;
      t = 1;
    }
  }
  // Loops count from 0, so a two-loop yoyo finishes in loop 1 with t = 1 turned to 0, back at the
  // start.
  if (settings.loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0) t = 1 - t;
  onApply(*this, EvaluateEase(settings.ease, static_cast<float>(t)));
}

void Tween::Play() {
  if (m_killed) return;
  if (m_backwards ? m_position <= 0 : m_complete) return;
  StartPlaying();
}

void Tween::Pause() { m_playing = false; }

void Tween::PlayForward() {
  if (m_killed) return;
  m_backwards = false;
  if (m_complete) return;
  StartPlaying();
}

void Tween::PlayBackwards() {
  if (m_killed) return;
  m_backwards = true;
  if (m_position <= 0) {
    m_playing = false;
    return;
  }
  m_complete = false;
  StartPlaying();
}

void Tween::Restart(bool includeDelay) {
  if (m_killed) return;
  // Rewind clears the playing flag, which lets StartPlaying record the current frame anew.
  Rewind(includeDelay);
  StartPlaying();
}

void Tween::Rewind(bool includeDelay) {
  if (m_killed) return;
  m_backwards = false;
  m_complete = false;
  m_position = 0;
  m_delayLeft = includeDelay ? settings.delay : 0;
  // Before startup no start values have been captured, so there is nothing to put back.
  if (m_started) ApplyAt(0);
  m_playing = false;
}

void Tween::Complete() {
  if (m_killed || m_complete || settings.loops < 0) return;
  if (targetAlive && !targetAlive()) {
    Kill();
    return;
  }
  EnsureStarted();
  m_position = TotalDuration();
  m_delayLeft = 0;
  m_backwards = false;
  m_playing = false;
  m_complete = true;
  ApplyAt(m_position);
  if (onComplete) onComplete();
}

void Tween::SetDelay(float seconds) {
  settings.delay = seconds;
  if (!m_started) m_delayLeft = seconds;
}

void Tween::Kill() {
  m_killed = true;
  m_playing = false;
}

void Tween::Advance(float dt, std::uint64_t frame) {
  if (!IsPlaying()) return;
  if (targetAlive && !targetAlive()) {
    Kill();
    return;
  }
  double step = frame == m_startFrame ? 0.0 : static_cast<double>(dt);
  if (!m_backwards && m_delayLeft > 0) {
    m_delayLeft -= step;
    if (m_delayLeft > kEndTolerance) return;
    // Time beyond the delay goes into the tween: a 0.25 s delay at 0.1 s steps ends at -0.05, so
    // the first move is 0.05 s.
    step = m_delayLeft < 0 ? -m_delayLeft : 0;
    m_delayLeft = 0;
  }
  EnsureStarted();
  if (m_backwards) {
    m_position -= step;
    // Reaching the start backwards stops the tween without calling onComplete.
    if (m_position <= kEndTolerance) {
      m_position = 0;
      m_playing = false;
    }
    ApplyAt(m_position);
    return;
  }
  m_position += step;
  const double total = TotalDuration();
  if (m_position + kEndTolerance < total) {
    ApplyAt(m_position);
    return;
  }
  m_position = total;
  m_playing = false;
  m_complete = true;
  ApplyAt(m_position);
  // Called last, with the state settled, so a callback that restarts the tween is not overwritten.
  if (onComplete) onComplete();
}

void RegisterLoopType(reflect::Registry& r) {
  r.Enum<LoopType>("engine::LoopType").Value("Restart", LoopType::Restart).Value("Yoyo", LoopType::Yoyo);
}

}  // namespace engine
