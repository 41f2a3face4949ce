#include "app/Modules.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "game/GameTypes.h"

namespace oak {

void RegisterAllTypes(engine::reflect::Registry& registry) {
  engine::reflect::RegisterCoreTypes(registry);
  engine::Template::RegisterKind();
  game::RegisterGameTypes(registry);
}

void InstallSubsystems(engine::Runtime& runtime) {
  if (!runtime.GetSubsystem<engine::InputSystem>()) runtime.AddSubsystem(std::make_unique<engine::InputSystem>());
  if (!runtime.GetSubsystem<engine::Assets>()) runtime.AddSubsystem(std::make_unique<engine::Assets>());
  // Last: scene loads asked for during a frame happen after everything else of that frame.
  if (!runtime.GetSubsystem<engine::SceneManager>()) runtime.AddSubsystem(std::make_unique<engine::SceneManager>());
}

}  // namespace oak
