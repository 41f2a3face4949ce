/*
 * Every enabling starts a coroutine that waits and then fires the list once.
 */
#include "game/story/EventTriggersDelay.h"

#include "engine/reflect/Registry.h"

void EventTriggersDelay::OnEnable() { StartCoroutine(FireLater()); }

engine::Routine EventTriggersDelay::FireLater() {
  // The delay is read as the wait begins, so a later change applies from the next enabling.
  co_await engine::WaitForSeconds(EnableDelay);
  OnEnableEvent.Invoke();
}

void EventTriggersDelay::Register(engine::reflect::Registry& r) {
  r.Component<EventTriggersDelay>("EventTriggersDelay")
      .Field("EnableDelay", &EventTriggersDelay::EnableDelay)
      .Field("OnEnableEvent", &EventTriggersDelay::OnEnableEvent);
}
