/*
 * Registers the frame's types with the reflection registry in one call, which makes the fields and
 * methods they list reachable by name from scene data and event lists.
 */
#include "game/frame/FrameTypes.h"

#include "game/frame/Activity.h"
#include "game/frame/ActivityData.h"
#include "game/frame/ActivityManager.h"
#include "game/frame/EnvironmentSceneLoadManager.h"
#include "game/frame/FadeCall.h"
#include "game/frame/Fading.h"
#include "game/frame/FadingMode.h"
#include "game/frame/GameManager.h"
#include "game/frame/InstanceManager.h"
#include "game/frame/MinMax.h"
#include "game/frame/SceneData.h"
#include "game/frame/SceneDataHandler.h"
#include "game/frame/UIManager.h"
#include "game/frame/fadeimage.h"

namespace game {

// Each type describes itself in its own function, so a new type needs an include above and a call
// here.
void RegisterFrameTypes(engine::reflect::Registry& r) {
  MinMax::Register(r);
  Tavik::GameManager::Register(r);
  Tavik::InstanceManager::Register(r);
  SceneData::Register(r);
  SceneDataHandler::Register(r);
  Tavik::Activity::Register(r);
  ActivityData::Register(r);
  Tavik::ActivityManager::Register(r);
  Tavik::UIManager::Register(r);
  Tavik::EnvironmentSceneLoadManager::Register(r);
  // An enum has no static Register, hence the free function.
  RegisterFadingMode(r);
  Tavik::Fading::Register(r);
  Tavik::FadeCall::Register(r);
  fadeimage::Register(r);
}

}  // namespace game
