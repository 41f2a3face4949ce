#pragma once
// A button's loader of the classroom's gameplay scene, "Gameplay": loads it at once, replacing the current
// scenes.

#include "engine/core/Behaviour.h"

namespace engine::reflect {
class Registry;
}

class LoadSceneGameplay final : public engine::Behaviour {
 public:
  static constexpr const char* kScene = "Gameplay";

  void LoadSceneGame();

  static void Register(engine::reflect::Registry& r);
};
