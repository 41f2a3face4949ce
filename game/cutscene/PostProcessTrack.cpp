/*
 * Supplies the track's mixer and registers the track.
 */
#include "game/cutscene/PostProcessTrack.h"

#include "engine/reflect/Registry.h"
#include "engine/timeline/TrackKinds.h"
#include "game/cutscene/PostProcessClip.h"
#include "game/cutscene/PostProcessTrackMixer.h"

// The input count is not needed, as the mixer asks the playable for it every frame.
std::unique_ptr<engine::PlayableBehaviour> PostProcessTrack::CreateTrackMixer(engine::PlayableDirector&, int) const {
  return std::make_unique<PostProcessTrackMixer>();
}

void PostProcessTrack::Register(engine::reflect::Registry& r) {
  r.Record<PostProcessTrack>("PostProcessTrack");
  // Ties the track type to its clip type.
  engine::TrackKinds::Register<PostProcessTrack, PostProcessClip>();
}
