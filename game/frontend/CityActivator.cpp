/*
 * Turns on one referenced object at creation; an unset reference is skipped.
 */
#include "game/frontend/CityActivator.h"

#include "engine/reflect/Registry.h"

void CityActivator::Awake() {
  if (engine::GameObject* environment = Environment.Get()) environment->SetActive(true);
}

void CityActivator::Register(engine::reflect::Registry& r) {
  r.Component<CityActivator>("CityActivator").Field("Environment", &CityActivator::Environment);
}
