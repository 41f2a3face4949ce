#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engine::reflect {
class Registry;
}

/// Put on a screen that shows the large banner instead of the top banner: the top banner goes at once,
/// the large one comes 5 s of real time after the screen opens (also while the game is paused), and
/// closing the screen swaps them back.
class NativeAds final : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine ShowLargeBannerLater();
  engine::RoutineHandle m_routine;
};
