#pragma once
// One post-processing clip's behaviour: the profile it switches the track's volume to.

#include "engine/fx/PostProcessProfile.h"
#include "engine/scene/AssetRef.h"
#include "engine/timeline/Playable.h"

class PostProcessBehaviour final : public engine::PlayableBehaviour {
 public:
  engine::AssetRef<engine::PostProcessProfile> Profile;
};
