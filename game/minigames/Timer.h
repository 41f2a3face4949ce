#pragma once
// A countdown for a timed task: started, it shows a minutes-and-seconds clock counting down from
// TotalTime; when the time is up it hides the clock and fires OnTimerEndEvents once. The scene's wiring
// starts and stops it.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/RichText.h"

namespace engine::reflect {
class Registry;
}

class Timer final : public engine::Behaviour {
 public:
  float TotalTime = 10;  ///< seconds of scaled time
  float timeRemaining = 0;
  bool timerIsRunning = false;
  /// The clock; its parent object is the clock's frame, shown and hidden with it.
  engine::Ref<engine::RichText> timeText;
  engine::reflect::EventList OnTimerEndEvents;

  /// Restarts the countdown from TotalTime and shows the clock (true), or stops it and hides the clock
  /// (false, no end events).
  void StartTimer(bool state);

  void Update() override;

  /// The clock for `seconds` left: counted from 1, so the last second reads 00:01 and the end 00:00.
  static std::string ClockText(float seconds);

  static void Register(engine::reflect::Registry& r);

 private:
  void DisplayTime(float seconds);
};
