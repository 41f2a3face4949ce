#pragma once
// Fires its event list after a delay, optionally counting down on a label, and switches colliders of
// other objects off and on.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/RichText.h"

namespace engine::reflect {
class Registry;
}

class DelayTriggerEvent final : public engine::Behaviour {
 public:
  engine::reflect::EventList Events;
  /// Shows the countdown (3, 2, 1, 0) while set; the countdown always runs on scaled time.
  engine::Ref<engine::RichText> TimerText;
  /// Without a label, the delay counts real time (it goes on while the game is paused).
  bool IgnoreTimeScale = false;

  /// Starts the delay of `time` seconds; several may run at once.
  void TriggerEvent(float time);
  void ColliderOFF(engine::GameObject* other);
  /// Gives the collider of `other` this component's own enabled flag.
  void ColliderONN(engine::GameObject* other);

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine Delay(float time);
  engine::Routine Countdown(float time);
};
