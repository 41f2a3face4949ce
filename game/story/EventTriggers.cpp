/*
 * Registers the four lifecycle event lists by name; firing them is left to the overrides in the
 * class itself.
 */
#include "game/story/EventTriggers.h"

#include "engine/reflect/Registry.h"

void EventTriggers::Register(engine::reflect::Registry& r) {
  r.Component<EventTriggers>("EventTriggers")
      .Field("OnAwakeEvent", &EventTriggers::OnAwakeEvent)
      .Field("OnEnableEvent", &EventTriggers::OnEnableEvent)
      .Field("OnStartEvent", &EventTriggers::OnStartEvent)
      .Field("OnDisableEvents", &EventTriggers::OnDisableEvents);
}
