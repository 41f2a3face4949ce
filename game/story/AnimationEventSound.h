#pragma once
// Plays the named effects of animation events: every entry of `Sounds` whose name matches, its sounds
// as one-shots on the object's audio source (overlapping), then its particle effect and its event list.

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/story/AnimationSoundClip.h"

namespace engine::reflect {
class Registry;
}

class AnimationEventSound final : public engine::Behaviour {
 public:
  std::vector<AnimationSoundClip> Sounds;
  engine::Ref<engine::AudioSource> audio;

  /// Called by animation events.
  void PlaySound(std::string str);

  void Start() override;

  static void Register(engine::reflect::Registry& r);
};
