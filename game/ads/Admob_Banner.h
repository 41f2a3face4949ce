#pragma once

#include "engine/core/Behaviour.h"

namespace engine::reflect {
class Registry;
}

/// Put on a screen that shows the top banner while it is open.
class Admob_Banner final : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

  static void Register(engine::reflect::Registry& r);
};
