#pragma once
// A watcher's sight display in a fixed cycle: at start, and every 20 s after that for as long as its
// object is active, it restarts the "Sight" tweens of the tween animations on `Sight` from their
// beginning and switches `Target` and then `Sight` on. It never switches them off; the tweens or the
// scene do. How the sight looks and moves, and what it catches, is all in the scene.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine::reflect {
class Registry;
}

class Eyesight final : public engine::Behaviour {
 public:
  static constexpr float kPeriod = 20;  ///< seconds of scaled time between two cycles
  static constexpr const char* kTweenId = "Sight";

  engine::Ref<engine::GameObject> Sight;
  engine::Ref<engine::GameObject> Target;

  void Start() override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine Analyze();
};
