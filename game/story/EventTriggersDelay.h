#pragma once
// Fires its event list `EnableDelay` seconds (scaled) after each time it is enabled; deactivating the
// object before then cancels it.

#include "engine/core/Behaviour.h"
#include "engine/reflect/EventList.h"

namespace engine::reflect {
class Registry;
}

class EventTriggersDelay final : public engine::Behaviour {
 public:
  float EnableDelay = 0;
  engine::reflect::EventList OnEnableEvent;

  void OnEnable() override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine FireLater();
};
