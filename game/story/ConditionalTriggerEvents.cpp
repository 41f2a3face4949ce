/*
 * Registers the extra event list and the method that fires it with the reflection registry by
 * name.
 */
#include "game/story/ConditionalTriggerEvents.h"

#include "engine/reflect/Registry.h"

void ConditionalTriggerEvents::Register(engine::reflect::Registry& r) {
  r.Component<ConditionalTriggerEvents>("ConditionalTriggerEvents")
      .Field("OnTriggerEvent", &ConditionalTriggerEvents::OnTriggerEvent)
      .Method("OnEvent", &ConditionalTriggerEvents::OnEvent);
}
