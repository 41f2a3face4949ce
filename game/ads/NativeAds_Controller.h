#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engine::reflect {
class Registry;
}

/// Put on a screen that shows the large banner in addition to whatever else is up: it comes 5 s of real
/// time after the screen opens and goes when the screen closes.
class NativeAds_Controller final : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine ShowLargeBannerLater();
  engine::RoutineHandle m_routine;
};
