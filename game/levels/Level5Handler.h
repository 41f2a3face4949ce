#pragma once
// The hidden-player level's script: at start it hides the fourth on-screen control, and the level's
// event lists call it to take the player's character out of the scene (the level is played from a
// first-person view).

#include "engine/core/Behaviour.h"

namespace engine::reflect {
class Registry;
}

class Level5Handler final : public engine::Behaviour {
 public:
  static constexpr int kHiddenControl = 3;

  void Start() override;
  void PlayerSetActiveFalse();

  static void Register(engine::reflect::Registry& r);
};
