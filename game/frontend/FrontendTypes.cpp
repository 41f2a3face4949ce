/*
 * Registers the front end's component types with the reflection registry by calling the Register
 * of each. The types describe their own fields and methods, so this list changes only when a
 * component is added or removed, together with its include.
 */
#include "game/frontend/FrontendTypes.h"

#include "game/frontend/BGM.h"
#include "game/frontend/BuyCharacter.h"
#include "game/frontend/CharacterLook.h"
#include "game/frontend/CharacterPrefCheck.h"
#include "game/frontend/CityActivator.h"
#include "game/frontend/ClothesManager.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/LoadScene.h"
#include "game/frontend/LoadSceneGameplay.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/RandomBG.h"
#include "game/frontend/Splash.h"
#include "game/frontend/Wardrobe.h"

namespace game {

void RegisterFrontendTypes(engine::reflect::Registry& registry) {
  Splash::Register(registry);
  MainMenu::Register(registry);
  BGM::Register(registry);
  RandomBG::Register(registry);
  LoadScene::Register(registry);
  LoadSceneGameplay::Register(registry);
  LevelSelection::Register(registry);
  BuyCharacter::Register(registry);
  CharacterPrefCheck::Register(registry);
  // Also registers the nested record ClothesManager::Outfit, which therefore needs no entry of its
  // own.
  ClothesManager::Register(registry);
  CityActivator::Register(registry);
  Wardrobe::Register(registry);
  CharacterLook::Register(registry);
}

}  // namespace game
