/*
 * A binding is a cycle: AssignEvents shows the button and makes this component its sole click
 * listener, a click runs Events, and Events or CancelEvents empties the listener list and hides
 * the button again. The three share the Button handle, which AssignEvents fills when it is empty.
 */
#include "game/story/ButtonEventsAssign.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "game/frame/UIManager.h"

namespace Tavik {

void ButtonEventsAssign::AssignEvents() {
  // A button already set is kept. With neither a button nor a UIManager nothing is bound, and a
  // later call tries again.
  if (!Button)
    if (UIManager* ui = UIManager::Instance()) Button = ui->ActionButton;
  engine::Button* button = Button.Get();
  if (!button) return;
  button->GetGameObject()->SetActive(true);
  // Clearing first keeps a repeated binding from running the reaction twice on one click.
  button->onClick.RemoveAllListeners();
  // The shared button lives in the gameplay scene and may outlast this component's environment: the
  // listener holds a handle, not the component.
  button->onClick.AddListener([self = engine::Ref<ButtonEventsAssign>(this)] {
    if (ButtonEventsAssign* binder = self.Get()) binder->Events();
  });
}

void ButtonEventsAssign::Events() {
  OnButtonClick.Invoke();
  if (ConditionalTriggerEvents* extra = ConditionalEvents.Get()) extra->OnEvent();
  // The handle is read only after both reactions have run, since they may destroy or replace the
  // button.
  if (engine::Button* button = Button.Get()) {
    button->onClick.RemoveAllListeners();
    button->GetGameObject()->SetActive(false);
  }
}

// Unbinds and hides without firing either reaction; does nothing while the handle is empty.
void ButtonEventsAssign::CancelEvents() {
  engine::Button* button = Button.Get();
  if (!button) return;
  button->GetGameObject()->SetActive(false);
  button->onClick.RemoveAllListeners();
}

void ButtonEventsAssign::Register(engine::reflect::Registry& r) {
  r.Component<ButtonEventsAssign>("Tavik::ButtonEventsAssign")
      .Field("Button", &ButtonEventsAssign::Button)
      .Field("OnButtonClick", &ButtonEventsAssign::OnButtonClick)
      .Field("ConditionalEvents", &ButtonEventsAssign::ConditionalEvents)
      .Method("AssignEvents", &ButtonEventsAssign::AssignEvents)
      .Method("Events", &ButtonEventsAssign::Events)
      .Method("CancelEvents", &ButtonEventsAssign::CancelEvents)
      .Method("AddConditionalEvent", &ButtonEventsAssign::AddConditionalEvent)
      .Method("RemoveConditionalEvent", &ButtonEventsAssign::RemoveConditionalEvent);
}

}  // namespace Tavik
