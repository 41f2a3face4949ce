/*
 * Taps and calls by code both go through Press, so neither fires onClick while the button is not
 * interactable.
 */
#include "engine/ui/Button.h"

#include "engine/reflect/Registry.h"

namespace engine {

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Register(reflect::Registry& r) {
  r.Component<Button>("engine::Button").Base<Selectable>().Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}

}  // namespace engine
