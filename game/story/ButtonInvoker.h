#pragma once
// Clicks a button from an event list: its click list runs as on a tap, without the visual press.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace engine::reflect {
class Registry;
}

class ButtonInvoker final : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> Button;

  void OnClickInvokeButtton();

  static void Register(engine::reflect::Registry& r);
};
