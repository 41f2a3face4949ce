/*
 * Passes one registry to each touch-control component, with OnScreenControl registered before
 * VirtualStick and TouchPad, which name it as their base.
 */
#include "engine/input/InputTypes.h"

#include "engine/input/ControlButton.h"
#include "engine/input/InputRig.h"
#include "engine/input/OnScreenControl.h"
#include "engine/input/TouchPad.h"
#include "engine/input/VirtualStick.h"

namespace engine {

void RegisterInputTypes(reflect::Registry& r) {
  InputRig::Register(r);
  OnScreenControl::Register(r);
  VirtualStick::Register(r);
  TouchPad::Register(r);
  ControlButton::Register(r);
}

}  // namespace engine
