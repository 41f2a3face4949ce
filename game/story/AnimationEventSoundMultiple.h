#pragma once
// Forwards animation events from the animator's object to the effect player on a child (the first
// AnimationEventSound on this object or below it).

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/story/AnimationEventSound.h"

namespace engine::reflect {
class Registry;
}

class AnimationEventSoundMultiple final : public engine::Behaviour {
 public:
  engine::Ref<AnimationEventSound> Recivier;

  /// Called by animation events.
  void PlaySound(std::string str);

  void Start() override;

  static void Register(engine::reflect::Registry& r);
};
