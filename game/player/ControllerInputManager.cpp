/*
 * Each tick turns stick and button state into one Move call on the character and one Attack call
 * on the combat component. Start looks up the camera transform and both components once, and
 * InputHandler copes with any of them being absent. The run toggle persists between ticks, while a
 * jump press is dropped once the move has been sent.
 */
#include "game/player/ControllerInputManager.h"

#include "engine/camera/CameraBrain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "game/combat/CombatMechanics.h"
#include "game/player/CameraManager.h"
#include "game/player/CharacterController.h"

namespace Tavik {

using engine::Vec3;

void ControllerInputManager::Init() {
  CameraManager* cameras = CameraManager::Instance();
  engine::CameraBrain* brain = cameras ? cameras->CameraBrain.Get() : nullptr;
  m_Cam = brain ? brain->GetTransform() : nullptr;
  if (!m_Cam) engine::Log::Warning(kNoCameraWarning);
  m_Character = GetGameObject()->GetComponent<CharacterController>();
  m_Combat = GetGameObject()->GetComponent<CombatMechanics>();
}

void ControllerInputManager::InputHandler() {
  CharacterController* character = m_Character.Get();
  if (!CanControl) {
    // Only a zero move goes out, and m_Run is left alone, so run mode survives a loss of control.
    if (character) character->Move(Vec3(0), false);
    return;
  }
  const float h = engine::Input::GetAxisRaw("Horizontal");
  const float v = engine::Input::GetAxisRaw("Vertical");
  if (!m_Jump) m_Jump = engine::Input::GetButtonDown("Jump");
  if (CombatMechanics* combat = m_Combat.Get()) combat->AttackInput = engine::Input::GetButtonDown("Attack");

  if (const engine::Transform* cam = m_Cam.Get()) {
    const Vec3 forward = cam->Forward();
    // Dropping y before normalizing keeps a tilted camera from slowing the walk: forward (0, -0.6,
    // 0.8) becomes (0, 0, 1), not a vector of length 0.8.
    m_CamForward = engine::math::Normalize(Vec3(forward.x, 0, forward.z));
    m_Move = v * m_CamForward + h * cam->Right();
  } else {
    m_Move = v * engine::math::kForward + h * engine::math::kRight;
  }
  if (engine::Input::GetButtonDown("Run")) m_Run = !m_Run;
  // Walk mode asks for at most half the stick, below the motor's run threshold.
  if (!m_Run) m_Move *= 0.5f;

  if (character) character->Move(m_Move, m_Jump);
  if (CombatMechanics* combat = m_Combat.Get()) combat->Attack();
  m_Jump = false;
}

void ControllerInputManager::Register(engine::reflect::Registry& r) {
  r.Component<ControllerInputManager>("Tavik::ControllerInputManager")
      .Field("CanControl", &ControllerInputManager::CanControl)
      .Method("DefaultRun", &ControllerInputManager::DefaultRun);
}

}  // namespace Tavik
