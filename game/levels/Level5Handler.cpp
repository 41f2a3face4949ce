/*
 * Shuts off one on-screen control through levels::HideControls at start and, when called,
 * deactivates the object that GameManager gives as the player.
 */
#include "game/levels/Level5Handler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"
#include "game/levels/LevelInterface.h"

void Level5Handler::Start() { levels::HideControls("Level5Handler", {kHiddenControl}); }

void Level5Handler::PlayerSetActiveFalse() {
  const Tavik::GameManager* frame = Tavik::GameManager::Instance();
  engine::GameObject* player = frame ? frame->PlayerObject() : nullptr;
  // A missing GameManager and one without a player object end in the same error.
  if (!player) {
    engine::Log::Error("Level5Handler: no player to hide");
    return;
  }
  player->SetActive(false);
}

void Level5Handler::Register(engine::reflect::Registry& r) {
  r.Component<Level5Handler>("Level5Handler").Method("PlayerSetActiveFalse", &Level5Handler::PlayerSetActiveFalse);
}
