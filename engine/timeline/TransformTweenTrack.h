#pragma once
// Moves a Transform (the track's binding) between two places during each clip: from `startLocation`
// (or, when it names nothing, where the transform is as the clip begins) to `endLocation`, both names of
// transforms in the director's references, along the clip's tween curve. What the clips' weights leave
// goes to the transform's own pose, so an eased clip glides in from it and back.

#include <string>

#include "engine/timeline/TrackAsset.h"

namespace engine {

namespace reflect {
class Registry;
}

enum class TweenCurve {
  Linear,
  Deceleration,  ///< fast start, slow arrival
  Harmonic,      ///< slow start and arrival
};

class TransformTweenTrack final : public TrackAsset {
 public:
  std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector& director, int inputCount) const override;
  static void Register(reflect::Registry& r);
};

class TransformTweenAsset final : public ClipAsset {
 public:
  std::string startLocation;
  std::string endLocation;
  bool tweenPosition = true;
  bool tweenRotation = true;
  TweenCurve tweenType = TweenCurve::Linear;

  std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector& director) const override;
  static void Register(reflect::Registry& r);
};

}  // namespace engine
