#include "game/frontend/FrontendTypes.h"

#include "game/frontend/BGM.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/LoadScene.h"
#include "game/frontend/LoadSceneGameplay.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/RandomBG.h"
#include "game/frontend/Splash.h"

namespace game {

void RegisterFrontendTypes(engine::reflect::Registry& registry) {
  Splash::Register(registry);
  MainMenu::Register(registry);
  BGM::Register(registry);
  RandomBG::Register(registry);
  LoadScene::Register(registry);
  LoadSceneGameplay::Register(registry);
  LevelSelection::Register(registry);
}

}  // namespace game
