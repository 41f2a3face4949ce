/*
 * Picks one profile per frame for the bound volume, without blending.
 */
#include "game/cutscene/PostProcessTrackMixer.h"

#include "engine/fx/PostProcessVolume.h"
#include "game/cutscene/PostProcessBehaviour.h"

void PostProcessTrackMixer::ProcessFrame(engine::Playable& playable, const engine::FrameData&, engine::Object* playerData) {
  auto* volume = dynamic_cast<engine::PostProcessVolume*>(playerData);
  if (!volume) return;
  engine::AssetRef<engine::PostProcessProfile> profile;
  // No early exit, so the last match stays: weights of 0.9 and 0.1 select the second clip's
  // profile.
  for (int i = 0; i < playable.GetInputCount(); ++i)
    if (playable.GetInputWeight(i) > 0)
      if (const auto* clip = playable.GetInputBehaviour<PostProcessBehaviour>(i)) profile = clip->Profile;
  volume->sharedProfile = profile;
}
