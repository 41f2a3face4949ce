#pragma once
// Every frame the bound volume's shared profile becomes that of the last clip (in input order) with any
// weight: overlapping clips switch to the later one, and between clips the volume has no profile. Does
// nothing when the bound object is no post-processing volume.

#include "engine/timeline/Playable.h"

class PostProcessTrackMixer final : public engine::PlayableBehaviour {
 public:
  void ProcessFrame(engine::Playable& playable, const engine::FrameData& info, engine::Object* playerData) override;
};
