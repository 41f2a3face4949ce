/*
 * Forwards every clock read and write to the TimeState of the current Runtime and keeps no state
 * itself, so a Runtime must exist before a call and a fresh one brings its own clocks.
 */
#include "engine/core/Time.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {
TimeState& Clock() { return Runtime::Current().Clock(); }
}  // namespace

float Time::DeltaTime() { return Clock().deltaTime; }
float Time::UnscaledDeltaTime() { return Clock().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return Clock().fixedDeltaTime; }
double Time::TimeSinceStart() { return Clock().time; }
double Time::UnscaledTime() { return Clock().unscaledTime; }
double Time::RealtimeSinceStartup() { return Clock().realtime; }
double Time::FixedTime() { return Clock().fixedTime; }
float Time::TimeScale() { return Clock().timeScale; }
int Time::TargetFrameRate() { return Clock().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { Clock().targetFrameRate = fps; }
std::uint64_t Time::FrameCount() { return Clock().frameCount; }
bool Time::InFixedStep() { return Clock().inFixedStep; }

void Time::SetTimeScale(float scale) {
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // along with negatives; 0 passes.
  if (!(scale >= 0.0f)) {
    Log::Error("time scale must be 0 or more; ignoring " + std::to_string(scale));
    return;
  }
  Clock().timeScale = scale;
}

}  // namespace engine
