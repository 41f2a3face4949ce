#pragma once
// A track that animates the emission colour of one material of a renderer (its binding).

#include "engine/timeline/TrackAsset.h"

namespace engine::reflect {
class Registry;
}

class StandardMaterialEmissionTrack final : public engine::TrackAsset {
 public:
  std::unique_ptr<engine::PlayableBehaviour> CreateTrackMixer(engine::PlayableDirector& director,
                                                              int inputCount) const override;

  static void Register(engine::reflect::Registry& r);
};
