#pragma once
// A track that switches the profile of a post-processing volume (its binding) to its clips' profiles.

#include "engine/timeline/TrackAsset.h"

namespace engine::reflect {
class Registry;
}

class PostProcessTrack final : public engine::TrackAsset {
 public:
  std::unique_ptr<engine::PlayableBehaviour> CreateTrackMixer(engine::PlayableDirector& director,
                                                              int inputCount) const override;

  static void Register(engine::reflect::Registry& r);
};
