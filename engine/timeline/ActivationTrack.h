#pragma once
// Keeps the bound object (a GameObject) active during its clips and inactive outside them. When the
// timeline stops the object is left as `postPlaybackState` says.

#include "engine/timeline/TrackAsset.h"

namespace engine {

namespace reflect {
class Registry;
}

enum class ActivationPostPlayback { Active, Inactive, Revert, LeaveAsIs };

class ActivationTrack final : public TrackAsset {
 public:
  ActivationPostPlayback postPlaybackState = ActivationPostPlayback::Revert;

  std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector& director, int inputCount) const override;
  static void Register(reflect::Registry& r);
};

class ActivationPlayableAsset final : public ClipAsset {
 public:
  std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector& director) const override;
  static void Register(reflect::Registry& r);
};

}  // namespace engine
