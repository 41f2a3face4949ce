/*
 * Entering and leaving are handled as a pair under the same tag test, and both move the body in
 * the hierarchy before firing their list.
 */
#include "game/story/MakeChildEvent.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Registry.h"

// Stops at the first match, so a body counts once even if a tag is listed twice; an empty list
// matches nothing.
bool MakeChildEvent::Counts(const engine::Collider& other) const {
  return std::any_of(TriggerTags.begin(), TriggerTags.end(),
                     [&](const std::string& tag) { return other.CompareTag(tag); });
}

void MakeChildEvent::OnTriggerEnter(engine::Collider& other) {
  if (!Counts(other)) return;
  other.GetTransform()->SetParent(GetTransform(), true);
  OnTriggerEnterEvent.Invoke();
}

void MakeChildEvent::OnTriggerExit(engine::Collider& other) {
  if (!Counts(other)) return;
  // The parent from before entering is not remembered: a body that had one ends up at the root
  // too.
  other.GetTransform()->SetParent(nullptr, true);
  OnTriggerExitEvent.Invoke();
}

void MakeChildEvent::Register(engine::reflect::Registry& r) {
  r.Component<MakeChildEvent>("MakeChildEvent")
      .Field("TriggerTags", &MakeChildEvent::TriggerTags)
      .Field("OnTriggerEnterEvent", &MakeChildEvent::OnTriggerEnterEvent)
      .Field("OnTriggerExitEvent", &MakeChildEvent::OnTriggerExitEvent);
}
