#pragma once
// Virtual-camera shots on a camera brain (the track's binding): during a clip its virtual camera (named
// by `camera` in the director's references) is shown through the brain, whatever camera would be live;
// where two shots overlap the brain blends from the first to the second by the second's weight, and where
// a shot eases in or out it blends with the brain's normal view. Outside the clips, and once the timeline
// stops, the brain shows its normal view again. The shot's camera must be active to be shown.

#include <string>

#include "engine/timeline/TrackAsset.h"

namespace engine {

namespace reflect {
class Registry;
}

class CameraShotTrack final : public TrackAsset {
 public:
  std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector& director, int inputCount) const override;
  static void Register(reflect::Registry& r);
};

class CameraShotAsset final : public ClipAsset {
 public:
  /// The reference name of the shot's virtual camera.
  std::string camera;

  std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector& director) const override;
  static void Register(reflect::Registry& r);
};

}  // namespace engine
