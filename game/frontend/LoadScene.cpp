/*
 * Hands kScene to the scene manager and registers that call under the name "LoadSceneGame".
 */
#include "game/frontend/LoadScene.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"

void LoadScene::LoadSceneGame() { engine::SceneManager::LoadScene(kScene); }

void LoadScene::Register(engine::reflect::Registry& r) {
  r.Component<LoadScene>("LoadScene").Method("LoadSceneGame", &LoadScene::LoadSceneGame);
}
