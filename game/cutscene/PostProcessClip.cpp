/*
 * Hands the clip's profile to a new behaviour for every playable, which is where the track's mixer
 * reads it while the clip has weight.
 */
#include "game/cutscene/PostProcessClip.h"

#include "engine/reflect/Registry.h"
#include "game/cutscene/PostProcessBehaviour.h"

std::unique_ptr<engine::PlayableBehaviour> PostProcessClip::CreatePlayable(engine::PlayableDirector&) const {
  auto behaviour = std::make_unique<PostProcessBehaviour>();
  behaviour->Profile = Profile;
  return behaviour;
}

void PostProcessClip::Register(engine::reflect::Registry& r) {
  r.Record<PostProcessClip>("PostProcessClip").Field("Profile", &PostProcessClip::Profile);
}
