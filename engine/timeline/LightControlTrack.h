#pragma once
// The colour and intensity of a Light (the track's binding) during its clips, blended by the clips'
// weights with the light's own settings (those it had when the track first touched it), which it gets
// back when the timeline stops.

#include "engine/core/Math.h"
#include "engine/timeline/TrackAsset.h"

namespace engine {

namespace reflect {
class Registry;
}

class LightControlTrack final : public TrackAsset {
 public:
  std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector& director, int inputCount) const override;
  static void Register(reflect::Registry& r);
};

class LightControlAsset final : public ClipAsset {
 public:
  Color color{1, 1, 1, 1};
  float intensity = 1;

  std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector& director) const override;
  static void Register(reflect::Registry& r);
};

}  // namespace engine
