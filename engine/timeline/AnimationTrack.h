#pragma once
// Plays animation clips on an Animator (the track's binding): clips blend where they overlap or ease,
// and what their weights leave goes to the pose the body has, so the first clip eases in from whatever
// the body was doing. Clips with root motion also move the animator's object: each clip carries on from
// where the one before it left the body, the first from the track's start pose, which is the object's
// pose when the timeline starts (ApplySceneOffsets) or the track's `position` and `rotation`
// (ApplyTransformOffsets).
//
// The track writes the pose in the animation pass before the animators run: an animator whose controller
// plays overwrites it, so the body a timeline animates has no controller while it plays.

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"
#include "engine/scene/AssetRef.h"
#include "engine/timeline/TrackAsset.h"

namespace engine {

namespace reflect {
class Registry;
}

enum class AnimationTrackOffset { ApplySceneOffsets, ApplyTransformOffsets };

class AnimationTrack final : public TrackAsset {
 public:
  AnimationTrackOffset trackOffset = AnimationTrackOffset::ApplySceneOffsets;
  Vec3 position{0};
  Quat rotation = math::Identity();
  /// Move the object by the clips' root motion.
  bool applyRootMotion = true;

  std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector& director, int inputCount) const override;
  static void Register(reflect::Registry& r);
};

class AnimationPlayableAsset final : public ClipAsset {
 public:
  AssetRef<AnimationClip> clip;

  std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector& director) const override;
  double DefaultDuration() const override { return clip ? clip->length : 0; }
  static void Register(reflect::Registry& r);
};

}  // namespace engine
