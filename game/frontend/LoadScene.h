#pragma once
// A button's loader of the older gameplay scene, "Gameplayold": loads it at once, replacing the current
// scenes.

#include "engine/core/Behaviour.h"

namespace engine::reflect {
class Registry;
}

class LoadScene final : public engine::Behaviour {
 public:
  static constexpr const char* kScene = "Gameplayold";

  void LoadSceneGame();

  static void Register(engine::reflect::Registry& r);
};
