#pragma once
// A level start that resets the on-screen controls: every control of the interface goes off, and half a
// second later only the fourth (entry 3 of UIManager.ControlerButton) comes back.

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engine::reflect {
class Registry;
}

class ActiveCOntoler final : public engine::Behaviour {
 public:
  /// The control that comes back.
  static constexpr int kShownControl = 3;

  void Start() override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine ShowLater();
};
