/*
 * Forwards two calls from event lists to the GameManager singleton, found anew each time, so the
 * component holds no state. Without a manager the call is logged as an error and dropped; the
 * transform is handed on as it came.
 */
#include "game/minigames/PlayerControls.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"

void PlayerControls::SetControlls(bool value) {
  if (Tavik::GameManager* frame = Tavik::GameManager::Instance())
    frame->SetControlls(value);
  else
    engine::Log::Error("PlayerControls: no frame to switch the player's controls on");
}

void PlayerControls::SetPlayerPosition(engine::Transform* t) {
  if (Tavik::GameManager* frame = Tavik::GameManager::Instance())
    frame->SetPlayerPosition(t);
  else
    engine::Log::Error("PlayerControls: no frame to place the player with");
}

void PlayerControls::Register(engine::reflect::Registry& r) {
  r.Component<PlayerControls>("PlayerControls")
      .Method("SetControlls", &PlayerControls::SetControlls)
      .Method("SetPlayerPosition", &PlayerControls::SetPlayerPosition);
}
