#pragma once
// Slows or speeds the game during its clips: the time scale is the clips' `timeScale`s blended by their
// weights with the scale the game had when the track first ran (unbound: it needs no object). The game
// gets that scale back when the timeline stops, a skip to its end included.

#include "engine/timeline/TrackAsset.h"

namespace engine {

namespace reflect {
class Registry;
}

class TimeDilationTrack final : public TrackAsset {
 public:
  std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector& director, int inputCount) const override;
  static void Register(reflect::Registry& r);
};

class TimeDilationAsset final : public ClipAsset {
 public:
  float timeScale = 0.1f;

  std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector& director) const override;
  static void Register(reflect::Registry& r);
};

}  // namespace engine
