#pragma once
// The menu music object (tagged "BGM", with its AudioSource): it survives every scene load, so it must
// stand in a scene loaded once per run, the boot scene. Gameplay scenes mute it and the main menu unmutes
// it.

#include "engine/core/Behaviour.h"

namespace engine::reflect {
class Registry;
}

class BGM final : public engine::Behaviour {
 public:
  void Start() override;

  static void Register(engine::reflect::Registry& r);
};
