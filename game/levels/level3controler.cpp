/*
 * Disables the InputRig that the UIManager refers to when InputRigOff is called.
 */
#include "game/levels/level3controler.h"

#include "engine/input/InputRig.h"
#include "engine/reflect/Registry.h"
#include "game/frame/UIManager.h"
#include "game/levels/LevelInterface.h"

void level3controler::InputRigOff() {
  Tavik::UIManager* ui = levels::Interface("level3controler", "switch the touch controls off");
  // Interface has already logged a missing UIManager; an empty InputRig reference is passed over
  // silently.
  if (engine::InputRig* rig = ui ? ui->InputRig.Get() : nullptr) rig->SetEnabled(false);
}

void level3controler::Register(engine::reflect::Registry& r) {
  r.Component<level3controler>("level3controler").Method("InputRigOff", &level3controler::InputRigOff);
}
