#pragma once

#include "engine/core/Behaviour.h"

namespace engine::reflect {
class Registry;
}

/// Put on a screen that must not show the main banner: hides it when the screen opens.
class HideBanner final : public engine::Behaviour {
 public:
  void OnEnable() override;

  static void Register(engine::reflect::Registry& r);
};
