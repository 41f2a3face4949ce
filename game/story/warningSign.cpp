/*
 * Switches the sign object on when something tagged "Warning" enters the zone and off when it
 * leaves, without counting what is inside.
 */
#include "game/story/warningSign.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Registry.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& sign, bool shown) {
  // With no sign assigned the reference gives null and the call does nothing.
  if (engine::GameObject* go = sign.Get()) go->SetActive(shown);
}
}  // namespace

void warningSign::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Warning")) Show(Warning, true);
}

void warningSign::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("Warning")) Show(Warning, false);
}

void warningSign::Register(engine::reflect::Registry& r) {
  r.Component<warningSign>("warningSign").Field("Warning", &warningSign::Warning);
}
