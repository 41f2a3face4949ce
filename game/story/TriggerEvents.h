#pragma once
// Fires event lists when a body with one of the listed tags enters or leaves this object's trigger
// volume, plus an optional extra reaction armed at run time.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "game/story/ConditionalTriggerEvents.h"

namespace Tavik {

class TriggerEvents final : public engine::Behaviour {
 public:
  std::vector<std::string> TriggerTags{"Player"};
  engine::reflect::EventList OnTriggerEnterEvent;
  engine::reflect::EventList OnTriggerExitEvent;
  engine::Ref<ConditionalTriggerEvents> OnEnterConditionalEvents;
  engine::Ref<ConditionalTriggerEvents> OnExitConditionalEvents;

  void AddOnEnterConditionalEvent(ConditionalTriggerEvents* events) { OnEnterConditionalEvents = events; }
  void AddOnExitConditionalEvent(ConditionalTriggerEvents* events) { OnExitConditionalEvents = events; }
  void RemoveOnEnterConditionalEvent() { OnEnterConditionalEvents = nullptr; }
  void RemoveOnExitConditionalEvent() { OnExitConditionalEvents = nullptr; }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
