#pragma once
// The dragging level's script: its event lists switch the touch-controls rig off while the player drags
// objects by finger, so that no on-screen control answers the drags. The player's CanControl is left
// as it is.

#include "engine/core/Behaviour.h"

namespace engine::reflect {
class Registry;
}

class level3controler final : public engine::Behaviour {
 public:
  void InputRigOff();

  static void Register(engine::reflect::Registry& r);
};
