#pragma once
// A table of named animation events: EventTrigger(name) fires the first entry with that exact name.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/story/AnimationEvents.h"

namespace Tavik {

class AnimationEventTriggers final : public engine::Behaviour {
 public:
  std::vector<AnimationEvents> AnimationCallBacks;

  void EventTrigger(std::string str);

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
