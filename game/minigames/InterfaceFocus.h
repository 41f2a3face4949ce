#pragma once
// How a level's skill game, played with buttons of its own, takes the player's movement controls away:
// its event lists reach the gameplay interface through these forwards. Focus(true) fades the controls
// out and lets the character stand; UIOnFocus(true) keeps the pause, hint and skip buttons on the
// screen meanwhile. At the level's end the mission panel keeps the focus, and UIOnFocus(false) takes
// those buttons back into the faded controls.

#include "engine/core/Behaviour.h"

namespace engine::reflect {
class Registry;
}

class InterfaceFocus final : public engine::Behaviour {
 public:
  void Focus(bool focus);
  void UIOnFocus(bool state);

  static void Register(engine::reflect::Registry& r);
};
