/*
 * Aims the virtual camera on this object at the player's model from a coroutine started on each
 * enable. The coroutine waits for the GameManager, then walks from its player object to the motor
 * and on to the motor's model.
 */
#include "game/player/CameraTargetSetPlayer.h"

#include "engine/camera/VirtualCameraBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"
#include "game/player/CharacterController.h"

namespace Tavik {

void CameraTargetSetPlayer::OnEnable() { StartCoroutine(TargetPlayer()); }

// The lookups come after the wait because the player is reached through the GameManager. A failed
// lookup logs once and ends the routine; the next enable tries again.
engine::Routine CameraTargetSetPlayer::TargetPlayer() {
  while (!GameManager::Instance()) co_await engine::NextFrame();
  engine::VirtualCameraBase* cam = GetGameObject()->GetComponent<engine::VirtualCameraBase>();
  engine::GameObject* player = GameManager::Instance()->PlayerObject();
  CharacterController* motor = player ? player->GetComponent<CharacterController>() : nullptr;
  // The target is the motor's m_Character, the model that the motor leans, and not the transform
  // of the player object itself.
  engine::Animator* model = motor ? motor->m_Character.Get() : nullptr;
  // Scene data that misses a piece leaves the camera as it is rather than aiming it at nothing.
  if (!cam || !model) {
    engine::Log::Error("CameraTargetSetPlayer '" + GetName() + "': " +
                       (!cam ? std::string("no virtual camera on its object")
                             : std::string("the frame's Player has no CharacterController with a model (m_Character)")));
    co_return;
  }
  // A target whose flag is off keeps whatever the camera already had.
  if (SetFollow) cam->follow = model->GetTransform();
  if (SetLookAt) cam->lookAt = model->GetTransform();
}

void CameraTargetSetPlayer::Register(engine::reflect::Registry& r) {
  r.Component<CameraTargetSetPlayer>("Tavik::CameraTargetSetPlayer")
      .Field("SetFollow", &CameraTargetSetPlayer::SetFollow)
      .Field("SetLookAt", &CameraTargetSetPlayer::SetLookAt);
}

}  // namespace Tavik
