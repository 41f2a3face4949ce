/*
 * Matches a body entering or leaving the trigger against TriggerTags and, on a match, runs the
 * event list for that direction, then the conditional reaction armed for it. Arming only stores a
 * reference, which is read when a match happens, so arming or removing a reaction affects matches
 * from then on. Leaving also hides the button that a ButtonEventsAssign on the same object is
 * bound to.
 */
#include "game/story/TriggerEvents.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Registry.h"
#include "game/story/ButtonEventsAssign.h"

namespace Tavik {

void TriggerEvents::OnTriggerEnter(engine::Collider& other) {
  const engine::Ref<engine::Collider> body(&other);  // the lists may destroy it
  // The loop goes on after a match, so a tag listed twice in TriggerTags fires everything twice
  // for one entry.
  for (const std::string& tag : TriggerTags) {
    if (!body || !body->CompareTag(tag)) continue;
    OnTriggerEnterEvent.Invoke();
    // Read after Invoke, so a reaction that the list itself arms or removes already counts for
    // this entry.
    if (ConditionalTriggerEvents* extra = OnEnterConditionalEvents.Get()) extra->OnEvent();
  }
}

void TriggerEvents::OnTriggerExit(engine::Collider& other) {
  const engine::Ref<engine::Collider> body(&other);
  for (const std::string& tag : TriggerTags) {
    if (!body || !body->CompareTag(tag)) continue;
    OnTriggerExitEvent.Invoke();
    if (ConditionalTriggerEvents* extra = OnExitConditionalEvents.Get()) extra->OnEvent();
    // Walking away hides the bound button; its click binding stays until the next binding replaces it.
    if (auto* binder = GetGameObject()->GetComponent<ButtonEventsAssign>())
      if (engine::Button* button = binder->Button.Get()) button->GetGameObject()->SetActive(false);
  }
}

void TriggerEvents::Register(engine::reflect::Registry& r) {
  r.Component<TriggerEvents>("Tavik::TriggerEvents")
      .Field("TriggerTags", &TriggerEvents::TriggerTags)
      .Field("OnTriggerEnterEvent", &TriggerEvents::OnTriggerEnterEvent)
      .Field("OnTriggerExitEvent", &TriggerEvents::OnTriggerExitEvent)
      .Field("OnEnterConditionalEvents", &TriggerEvents::OnEnterConditionalEvents)
      .Field("OnExitConditionalEvents", &TriggerEvents::OnExitConditionalEvents)
      .Method("AddOnEnterConditionalEvent", &TriggerEvents::AddOnEnterConditionalEvent)
      .Method("AddOnExitConditionalEvent", &TriggerEvents::AddOnExitConditionalEvent)
      .Method("RemoveOnEnterConditionalEvent", &TriggerEvents::RemoveOnEnterConditionalEvent)
      .Method("RemoveOnExitConditionalEvent", &TriggerEvents::RemoveOnExitConditionalEvent);
}

}  // namespace Tavik
