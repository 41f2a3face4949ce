#pragma once
// The fight level's script: at start it hides the fourth on-screen control (the fight has no use for
// running), and the level's event lists call it to show and hide the player's health display and to
// give the controls their touches back.

#include "engine/core/Behaviour.h"

namespace engine::reflect {
class Registry;
}

class Level2andler final : public engine::Behaviour {
 public:
  /// Index in UIManager.ControlerButton of the control the fight hides.
  static constexpr int kHiddenControl = 3;

  void Start() override;
  void PlayerImage();
  void PlayerHealthImageOff();
  void ControlRaycast();

  static void Register(engine::reflect::Registry& r);
};
