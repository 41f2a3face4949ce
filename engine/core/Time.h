#pragma once
// The clocks of the frame. All in seconds. Read them through engine::Time; the Runtime advances them.

#include <cstdint>

namespace engine {

/// Scaled and real-time waits and delayed destroys count as over this close to their end: frame times
/// summed in binary fractions land a hair short of round numbers (ten frames of 0.1 s sum to
/// 0.9999999999999999 s), and such a wait must still end in the frame that reaches the round number.
inline constexpr double kTimeSlackSeconds = 1e-6;

struct TimeState {
  double time = 0;              ///< scaled time since start (summed in double, not from deltaTime)
  double unscaledTime = 0;      ///< unscaled time since start
  double realtime = 0;          ///< real time since start (virtual clock when headless)
  double fixedTime = 0;
  float deltaTime = 0;          ///< scaled frame time (the fixed step inside a fixed step)
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  ///< cap on one frame's scaled time
  int targetFrameRate = -1;
  std::uint64_t frameCount = 0;
  bool inFixedStep = false;
  double fixedAccumulator = 0;
};

class Time {
 public:
  static float DeltaTime();          ///< the fixed step when read inside a fixed step
  static float UnscaledDeltaTime();
  static float FixedDeltaTime();
  static double TimeSinceStart();    ///< scaled
  static double UnscaledTime();
  static double RealtimeSinceStartup();
  static double FixedTime();
  static float TimeScale();
  /// 0 stops scaled waits and fixed steps; negative values are refused (logged) and ignored.
  static void SetTimeScale(float scale);
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
  static std::uint64_t FrameCount();
  static bool InFixedStep();
};

}  // namespace engine
