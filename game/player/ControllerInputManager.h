#pragma once
// Turns the touch controls into commands for the player's character: every frame (through the frame's
// tick list) it reads the "Horizontal" and "Vertical" axes and the "Jump", "Attack" and "Run" buttons,
// builds a move relative to the camera's view, halves it in walk mode and hands it to the motor, and the
// attack press to the combat driver. `CanControl` false takes control away: the character is told to
// stand still and nothing else is read.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/frame/IUpdateOptimizer.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class CharacterController;
class CombatMechanics;

class ControllerInputManager final : public engine::Behaviour, public IUpdateOptimizer {
 public:
  static constexpr const char* kNoCameraWarning =
      "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for "
      "camera-relative controls.";

  bool CanControl = true;
  engine::Ref<CharacterController> m_Character;
  engine::Ref<engine::Transform> m_Cam;
  engine::Vec3 m_CamForward{0};
  engine::Vec3 m_Move{0};
  bool m_Jump = false;
  bool m_Run = false;
  engine::Ref<CombatMechanics> m_Combat;

  void OnEnable() override { AddUpdate(); }
  void OnDisable() override { RemoveUpdate(); }
  void Start() override { Init(); }
  void TickUpdate() override { InputHandler(); }
  /// Switches run mode on.
  void DefaultRun() { m_Run = true; }

  static void Register(engine::reflect::Registry& r);

 private:
  void Init();
  void InputHandler();
};

}  // namespace Tavik
