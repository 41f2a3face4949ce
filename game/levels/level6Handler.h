#pragma once
// The script of the levels that need taps only (the pop quiz): at start it hides every on-screen control
// of the interface, and the level's event lists can give the controls group its touches back.

#include "engine/core/Behaviour.h"

namespace engine::reflect {
class Registry;
}

class level6Handler final : public engine::Behaviour {
 public:
  void Start() override;
  void EnableRaycast();

  static void Register(engine::reflect::Registry& r);
};
