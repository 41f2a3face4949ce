#pragma once
// Sounds on an AudioSource (the track's binding). A clip plays its sound once when the timeline plays
// into it (not when a jump lands inside it), or, with `loop`, plays it looping on the source for as long
// as the time is inside the clip, at the clip's volume times its weight, so that it fades over its eases.

#include "engine/audio/AudioClip.h"
#include "engine/scene/AssetRef.h"
#include "engine/timeline/TrackAsset.h"

namespace engine {

namespace reflect {
class Registry;
}

class AudioTrack final : public TrackAsset {
 public:
  std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector& director, int inputCount) const override;
  static void Register(reflect::Registry& r);
};

class AudioPlayableAsset final : public ClipAsset {
 public:
  AssetRef<AudioClip> clip;
  bool loop = false;
  float volume = 1;

  std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector& director) const override;
  double DefaultDuration() const override;
  static void Register(reflect::Registry& r);
};

}  // namespace engine
