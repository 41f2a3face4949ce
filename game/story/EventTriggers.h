#pragma once
// Fires an event list at each of its own lifecycle moments: creation, being enabled, start, being
// disabled.

#include "engine/core/Behaviour.h"
#include "engine/reflect/EventList.h"

namespace engine::reflect {
class Registry;
}

class EventTriggers final : public engine::Behaviour {
 public:
  engine::reflect::EventList OnAwakeEvent;
  engine::reflect::EventList OnEnableEvent;
  engine::reflect::EventList OnStartEvent;
  engine::reflect::EventList OnDisableEvents;

  void Awake() override { OnAwakeEvent.Invoke(); }
  void OnEnable() override { OnEnableEvent.Invoke(); }
  void Start() override { OnStartEvent.Invoke(); }
  void OnDisable() override { OnDisableEvents.Invoke(); }

  static void Register(engine::reflect::Registry& r);
};
