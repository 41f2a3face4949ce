/*
 * Gates on-screen controls by the nearest rig on or above them: switching a rig off releases the
 * controls below it, and two static checks tell callers whether reporting is allowed.
 */
#include "engine/input/InputRig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/OnScreenControl.h"
#include "engine/reflect/Registry.h"

namespace engine {

void InputRig::OnDisable() {
  for (OnScreenControl* c : GetGameObject()->GetComponentsInChildren<OnScreenControl>(true)) c->ReleaseControl();
}

bool InputRig::Allows(const GameObject& control) {
  const InputRig* rig = control.GetComponentInParent<InputRig>();
  return !rig || rig->IsActiveAndEnabled();
}

bool InputRig::AllowsDesktop() {
  // Inactive rigs are asked for as well; otherwise a scene whose rigs are all off would look like
  // one without rigs.
  const std::vector<InputRig*> rigs = Runtime::Current().FindObjectsOfType<InputRig>(true);
  if (rigs.empty()) return true;
  for (const InputRig* rig : rigs)
    if (rig->IsActiveAndEnabled()) return true;
  return false;
}

void InputRig::Register(reflect::Registry& r) { r.Component<InputRig>("engine::InputRig"); }

}  // namespace engine
