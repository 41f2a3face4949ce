/*
 * Registers the event list that a tap fires with the reflection registry.
 */
#include "game/story/OnMouseDownEvents.h"

#include "engine/reflect/Registry.h"

void OnMouseDownEvents::Register(engine::reflect::Registry& r) {
  r.Component<OnMouseDownEvents>("OnMouseDownEvents").Field("OnClick", &OnMouseDownEvents::OnClick);
}
