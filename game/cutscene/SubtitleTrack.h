#pragma once
// A track of captions shown in a rich text label (its binding), with the background picture on the label
// or a parent of it.

#include "engine/timeline/TrackAsset.h"

namespace engine::reflect {
class Registry;
}

class SubtitleTrack final : public engine::TrackAsset {
 public:
  std::unique_ptr<engine::PlayableBehaviour> CreateTrackMixer(engine::PlayableDirector& director,
                                                              int inputCount) const override;

  static void Register(engine::reflect::Registry& r);
};
