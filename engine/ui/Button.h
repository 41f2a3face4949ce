#pragma once
// A control that fires its click list when tapped (pressed and released over it) or pressed by code.

#include "engine/reflect/EventList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button final : public Selectable {
 public:
  /// Calls from scene data, then listeners added at run time.
  reflect::EventList onClick;

  /// Clicks by code: fires onClick when the button is interactable and active, without showing a press.
  void Press();

  void OnPointerClick(const PointerEventData& e) override;

  static void Register(reflect::Registry& r);
};

}  // namespace engine
