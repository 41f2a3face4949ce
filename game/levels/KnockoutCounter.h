#pragma once
// Counts the opponents a level's fight has put down: each opponent's death event calls Down(), and the
// call that reaches `Required` invokes `OnAllDown` (once; later calls only count).

#include "engine/core/Behaviour.h"
#include "engine/reflect/EventList.h"

namespace engine::reflect {
class Registry;
}

class KnockoutCounter final : public engine::Behaviour {
 public:
  /// Opponents to put down; at 0 or below nothing ever fires.
  int Required = 1;
  engine::reflect::EventList OnAllDown;
  /// Opponents down so far.
  int Count = 0;

  void Down();

  static void Register(engine::reflect::Registry& r);
};
