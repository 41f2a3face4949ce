#pragma once
// The boot screen: keeps the display awake for the whole run, shows itself for 8 seconds of game time and
// then loads the main menu. Sending the application to the background while it runs quits the game.

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/scene/AsyncOperation.h"

namespace engine::reflect {
class Registry;
}

class Splash final : public engine::Behaviour {
 public:
  static constexpr double kBootSeconds = 8;
  static constexpr const char* kMenuScene = "MainMenu";

  std::shared_ptr<engine::AsyncOperation> operation;

  void Quit();

  void Start() override;
  void OnApplicationPause(bool paused) override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine LoadMenu();
};
