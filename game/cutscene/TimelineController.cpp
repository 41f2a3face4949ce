/*
 * Play rebinds the director's outputs if asked, then passes the director to the cutscene manager,
 * which switches it on and starts it. Binding comes first so that the cutscene already has the
 * current player and camera when it begins.
 */
#include "game/cutscene/TimelineController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/cutscene/TimelineManager.h"
#include "game/frame/GameManager.h"
#include "game/player/CameraManager.h"
#include "game/player/CharacterController.h"

void TimelineController::Play() {
  if (SetPlayer) PlayerSet();
  Tavik::TimelineManager* manager = Tavik::TimelineManager::Instance();
  if (!manager) {
    engine::Log::Error("TimelineController '" + GetGameObject()->GetName() +
                       "': the scene has no Tavik::TimelineManager to play its cutscene");
    return;
  }
  // An empty director reference gets this far too: PlayerSet binds nothing for it, and the manager
  // stores the null and returns without playing.
  manager->PlayFromTimelines(playableDirector.Get());
}

void TimelineController::PlayerSet() {
  engine::PlayableDirector* director = playableDirector.Get();
  if (!director) return;
  Tavik::GameManager* gm = Tavik::GameManager::Instance();
  engine::GameObject* player = gm ? gm->PlayerObject() : nullptr;
  const auto* motor = player ? player->GetComponent<Tavik::CharacterController>() : nullptr;
  Tavik::CameraManager* cameras = Tavik::CameraManager::Instance();
  // Outputs are matched by stream name. If the player, its controller or the camera manager is
  // missing, the matching output is bound to null instead of keeping its earlier binding.
  for (const engine::PlayableBinding& output : director->Outputs()) {
    if (output.streamName == kPlayerStream)
      director->SetGenericBinding(output.streamName, motor ? motor->m_Character.Get() : nullptr);
    else if (output.streamName == kCameraStream)
      director->SetGenericBinding(output.streamName, cameras ? cameras->CameraBrain.Get() : nullptr);
  }
}

void TimelineController::Register(engine::reflect::Registry& r) {
  r.Component<TimelineController>("TimelineController")
      .Field("SetPlayer", &TimelineController::SetPlayer)
      .Field("playableDirector", &TimelineController::playableDirector)
      .Method("Play", &TimelineController::Play)
      .Method("PlayerSet", &TimelineController::PlayerSet);
}
