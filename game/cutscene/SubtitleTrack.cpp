/*
 * Pairs the subtitle track with its clip type at registration and gives out a new mixer per
 * request, so mixers do not share the label defaults they save.
 */
#include "game/cutscene/SubtitleTrack.h"

#include "engine/reflect/Registry.h"
#include "engine/timeline/TrackKinds.h"
#include "game/cutscene/SubtitleClip.h"
#include "game/cutscene/SubtitleMixerBehaviour.h"

std::unique_ptr<engine::PlayableBehaviour> SubtitleTrack::CreateTrackMixer(engine::PlayableDirector&, int) const {
  return std::make_unique<SubtitleMixerBehaviour>();
}

void SubtitleTrack::Register(engine::reflect::Registry& r) {
  r.Record<SubtitleTrack>("SubtitleTrack");
  engine::TrackKinds::Register<SubtitleTrack, SubtitleClip>();
}
