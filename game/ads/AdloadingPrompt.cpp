/*
 * Start points the static Instance at this component, and Register exposes its Loading reference.
 */
#include "game/ads/AdloadingPrompt.h"

#include "engine/reflect/Registry.h"

void AdloadingPrompt::Start() { Instance = this; }

void AdloadingPrompt::Register(engine::reflect::Registry& r) {
  r.Component<AdloadingPrompt>("AdloadingPrompt").Field("Loading", &AdloadingPrompt::Loading);
}
