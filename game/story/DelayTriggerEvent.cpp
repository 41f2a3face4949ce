/*
 * Runs each requested delay as a coroutine of its own and then fires the one shared event list.
 * TriggerEvent picks the path by whether a label is set: a plain wait, or a frame-by-frame
 * countdown that writes the remaining seconds. The collider methods are independent of the delays.
 */
#include "game/story/DelayTriggerEvent.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Registry.h"

namespace {
/// Whole seconds as the label shows them: nearest, halves away from zero.
std::string WholeSeconds(float seconds) {
  // Rounds rather than truncates: 2.5 shows as 3, 2.4 as 2 and 0.4 as 0.
  const long rounded = std::lround(seconds);
  return std::to_string(rounded == 0 ? 0L : rounded);  // no "-0"
}
}  // namespace

void DelayTriggerEvent::TriggerEvent(float time) {
  if (TimerText)
    StartCoroutine(Countdown(time));
  else
    StartCoroutine(Delay(time));
}

engine::Routine DelayTriggerEvent::Delay(float time) {
  if (IgnoreTimeScale)
    co_await engine::WaitForSecondsRealtime(time);
  else
    co_await engine::WaitForSeconds(time);
  Events.Invoke();
}

engine::Routine DelayTriggerEvent::Countdown(float time) {
  float remaining = time;
  // The exact comparison can end the loop because MoveTowards stops on the target instead of
  // passing it. A time of 0 skips the loop and fires at once.
  while (remaining != 0) {
    // Read anew every frame, as the label may be destroyed while the routine is suspended; the
    // countdown then goes on without it.
    engine::RichText* label = TimerText.Get();
    if (label) label->GetGameObject()->SetActive(true);
    // The first step comes before any wait: from 3 seconds with a frame of 0.1 the label starts at
    // 2.9, shown as 3.
    remaining = engine::math::MoveTowards(remaining, 0, engine::Time::DeltaTime());
    if (label) label->text = WholeSeconds(remaining);
    co_await engine::NextFrame();
  }
  // The wait after the last step has left the 0 on the label for a frame before it is hidden.
  if (engine::RichText* label = TimerText.Get()) label->GetGameObject()->SetActive(false);
  Events.Invoke();
}

void DelayTriggerEvent::ColliderOFF(engine::GameObject* other) {
  if (!other) return;
  if (auto* collider = other->GetComponent<engine::Collider>()) collider->SetEnabled(false);
}

void DelayTriggerEvent::ColliderONN(engine::GameObject* other) {
  if (!other) return;
  if (auto* collider = other->GetComponent<engine::Collider>()) collider->SetEnabled(IsEnabled());
}

void DelayTriggerEvent::Register(engine::reflect::Registry& r) {
  r.Component<DelayTriggerEvent>("DelayTriggerEvent")
      .Field("Events", &DelayTriggerEvent::Events)
      .Field("TimerText", &DelayTriggerEvent::TimerText)
      .Field("IgnoreTimeScale", &DelayTriggerEvent::IgnoreTimeScale)
      .Method("TriggerEvent", &DelayTriggerEvent::TriggerEvent)
      .Method("ColliderOFF", &DelayTriggerEvent::ColliderOFF)
      .Method("ColliderONN", &DelayTriggerEvent::ColliderONN);
}
