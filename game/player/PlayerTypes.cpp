#include "game/player/PlayerTypes.h"

#include "game/player/Align.h"
#include "game/player/CameraManager.h"
#include "game/player/CameraTargetSetPlayer.h"
#include "game/player/CameraUpdateChanger.h"
#include "game/player/CharacterController.h"
#include "game/player/ControllerInputManager.h"
#include "game/player/Grounder.h"
#include "game/player/cameraTargetGroup.h"

namespace game {

void RegisterPlayerTypes(engine::reflect::Registry& r) {
  Tavik::Grounder::Register(r);
  Tavik::CharacterController::Register(r);
  Tavik::Align::Register(r);
  Tavik::ControllerInputManager::Register(r);
  Tavik::CameraManager::Register(r);
  Tavik::CameraUpdateChanger::Register(r);
  Tavik::CameraTargetSetPlayer::Register(r);
  cameraTargetGroup::Register(r);
}

}  // namespace game
