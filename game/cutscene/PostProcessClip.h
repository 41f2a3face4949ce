#pragma once
// A clip of the post-processing track: the profile the volume has while the clip plays.

#include "engine/fx/PostProcessProfile.h"
#include "engine/scene/AssetRef.h"
#include "engine/timeline/TrackAsset.h"

namespace engine::reflect {
class Registry;
}

class PostProcessClip final : public engine::ClipAsset {
 public:
  engine::AssetRef<engine::PostProcessProfile> Profile;

  /// A fresh PostProcessBehaviour with this clip's profile.
  std::unique_ptr<engine::PlayableBehaviour> CreatePlayable(engine::PlayableDirector& director) const override;

  static void Register(engine::reflect::Registry& r);
};
