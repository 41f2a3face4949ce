#pragma once
// Fades a full-screen cover, the CanvasGroup bound to the track (the screen fade's cover): during its
// clips the cover's alpha is the clips' alphas blended by their weights with the alpha the cover had, and
// the cover is shown; when the timeline stops the cover gets back its alpha and its shown state.

#include "engine/timeline/TrackAsset.h"

namespace engine {

namespace reflect {
class Registry;
}

class ScreenFaderTrack final : public TrackAsset {
 public:
  std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector& director, int inputCount) const override;
  static void Register(reflect::Registry& r);
};

class ScreenFaderAsset final : public ClipAsset {
 public:
  /// 0 shows the scene, 1 covers it.
  float alpha = 1;

  std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector& director) const override;
  static void Register(reflect::Registry& r);
};

}  // namespace engine
