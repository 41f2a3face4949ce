/*
 * Spends a float by frame time and shows it as a clock. StartTimer refills and arms the countdown;
 * Update runs it down and, on the first frame that begins with nothing left, stops it and fires
 * the end events.
 */
#include "game/minigames/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

void Timer::StartTimer(bool state) {
  timeRemaining = TotalTime;
  if (engine::RichText* label = timeText.Get()) {
    engine::GameObject* clock = label->GetGameObject();
    clock->SetActive(state);
    if (engine::Transform* frame = clock->GetTransform()->GetParent()) frame->GetGameObject()->SetActive(state);
  }
  timerIsRunning = state;
}

void Timer::Update() {
  if (!timerIsRunning) return;
  if (timeRemaining > 0) {
    timeRemaining -= engine::Time::DeltaTime();
    DisplayTime(timeRemaining);
    return;
  }
  engine::Log::Info("Time has run out!");
  timeRemaining = 0;
  // Stopping comes before the events, so a handler that starts the timer again is not undone by
  // this call.
  StartTimer(false);
  OnTimerEndEvents.Invoke();
}

void Timer::DisplayTime(float seconds) {
  if (engine::RichText* label = timeText.Get()) label->text = ClockText(seconds);
}

std::string Timer::ClockText(float seconds) {
  // The last frame can overshoot zero by more than a second at a high time scale; the clock then reads
  // 00:00 rather than a negative time.
  const float shown = std::max(seconds + 1, 0.0f);
  // For 75.4 s left, shown is 76.4: 76.4 / 60 floors to 1 minute and the remainder 16.4 floors to
  // 16, giving 01:16.
  const int minutes = static_cast<int>(std::floor(shown / 60));
  const int wholeSeconds = static_cast<int>(std::floor(std::fmod(shown, 60.0f)));
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, wholeSeconds);
  return text;
}

void Timer::Register(engine::reflect::Registry& r) {
  r.Component<Timer>("Timer")
      .Field("TotalTime", &Timer::TotalTime)
      .Field("timeText", &Timer::timeText)
      .Field("OnTimerEndEvents", &Timer::OnTimerEndEvents)
      .Method("StartTimer", &Timer::StartTimer);
}
