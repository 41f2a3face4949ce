/*
 * Hands kScene to the scene manager. Its method is registered under the same name as LoadScene's,
 * so the component name tells them apart.
 */
#include "game/frontend/LoadSceneGameplay.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"

void LoadSceneGameplay::LoadSceneGame() { engine::SceneManager::LoadScene(kScene); }

void LoadSceneGameplay::Register(engine::reflect::Registry& r) {
  r.Component<LoadSceneGameplay>("LoadSceneGameplay").Method("LoadSceneGame", &LoadSceneGameplay::LoadSceneGame);
}
