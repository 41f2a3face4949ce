#pragma once
// One named effect of an animation event: sounds (one, all of a list, one of a list at random, or by
// chance one of another list), a particle effect placed at a point (on the ground below it, if asked)
// and an event list after them.

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/reflect/EventList.h"
#include "engine/scene/AssetRef.h"

namespace engine::reflect {
class Registry;
}

struct AnimationSoundClip {
  std::string SoundName;
  engine::AssetRef<engine::AudioClip> Sound;
  std::vector<engine::AssetRef<engine::AudioClip>> SoundsAllAtOnce;
  std::vector<engine::AssetRef<engine::AudioClip>> RandomSounds;
  std::vector<engine::AssetRef<engine::AudioClip>> Sounds;
  engine::Ref<engine::ParticleEffect> ParticleToPlay;
  engine::Ref<engine::Transform> ParticlePosition;
  bool Indipendant = true;   ///< detach the effect so that it stays in the world
  bool StayGrounded = false;  ///< on the "Default" ground below ParticlePosition
  engine::Vec3 GroundedOffset{0};  ///< from the ground point, in the axes of ParticlePosition
  engine::reflect::EventList AnyEvent;

  /// Starts the particle effect and places it.
  void ParticlePlay();

  static void Register(engine::reflect::Registry& r);
};
