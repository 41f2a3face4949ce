#pragma once
// Binds a button (by default the interface's shared action button) to a level's reaction for one tap.
// Binding removes every click listener the button had, whoever added it, so the shared button carries
// the binding of the component that bound it last.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/Button.h"
#include "game/story/ConditionalTriggerEvents.h"

namespace Tavik {

class ButtonEventsAssign final : public engine::Behaviour {
 public:
  /// Empty: the interface's action button is taken at the first binding and kept here.
  engine::Ref<engine::Button> Button;
  engine::reflect::EventList OnButtonClick;
  engine::Ref<ConditionalTriggerEvents> ConditionalEvents;

  void AssignEvents();
  /// The click handler: fires the reaction once, then unbinds and hides the button.
  void Events();
  void CancelEvents();
  void AddConditionalEvent(ConditionalTriggerEvents* events) { ConditionalEvents = events; }
  void RemoveConditionalEvent() { ConditionalEvents = nullptr; }

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
