#pragma once
// One more event list that trigger volumes and the action-button binder can be given at run time, so
// that a level arms and disarms an extra reaction without rewiring the volume.

#include "engine/core/Behaviour.h"
#include "engine/reflect/EventList.h"

namespace engine::reflect {
class Registry;
}

class ConditionalTriggerEvents final : public engine::Behaviour {
 public:
  engine::reflect::EventList OnTriggerEvent;

  void OnEvent() { OnTriggerEvent.Invoke(); }

  static void Register(engine::reflect::Registry& r);
};
