/*
 * Gathers the player types' registration into one call that passes the same registry to each
 * type's own Register. A new player type with a Register function needs a line here as well as its
 * include. The names used in data are the strings inside those functions, so renaming a class does
 * not by itself change them.
 */
#include "game/player/PlayerTypes.h"

#include "game/player/Align.h"
#include "game/player/CameraManager.h"
#include "game/player/CameraTargetSetPlayer.h"
#include "game/player/CameraUpdateChanger.h"
#include "game/player/CharacterController.h"
#include "game/player/ControllerInputManager.h"
#include "game/player/Grounder.h"
#include "game/player/cameraTargetGroup.h"
#include "game/player/CharacterAbility.h"
#include "game/player/CharcterCartRotation.h"
#include "game/player/FollowHead.h"
#include "game/player/StepTrigger.h"
#include "game/player/StepsManager.h"
#include "game/player/Swiming.h"
#include "game/player/WorldToScreen.h"
#include "game/player/LookAtIKHandler.h"
#include "game/player/MakeBoneChild.h"
#include "game/player/PointOfInterest.h"
#include "game/player/StateIK.h"

namespace game {

void RegisterPlayerTypes(engine::reflect::Registry& r) {
  // This call also adds the "grounder" asset kind, not just a record.
  Tavik::Grounder::Register(r);
  Tavik::CharacterController::Register(r);
  Tavik::Align::Register(r);
  Tavik::ControllerInputManager::Register(r);
  Tavik::CameraManager::Register(r);
  Tavik::CameraUpdateChanger::Register(r);
  Tavik::CameraTargetSetPlayer::Register(r);
  cameraTargetGroup::Register(r);
  FollowHead::Register(r);
  CharcterCartRotation::Register(r);
  WorldToScreen::Register(r);
  CharacterAbility::Register(r);
  Swiming::Register(r);
  StepsManager::Register(r);
  // SoundType has no line of its own because StepTrigger registers that enum itself.
  StepTrigger::Register(r);
  Tavik::LookAtIKHandler::Register(r);
  Tavik::StateIK::Register(r);
  Tavik::MakeBoneChild::Register(r);
  PointOfInterest::Register(r);
}

}  // namespace game
