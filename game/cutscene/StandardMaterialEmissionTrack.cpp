/*
 * Connects the emission track to the timeline: registering pairs the track type with its clip
 * type, and each request for a mixer gets a new one. The director and input count go unused, as
 * the mixer takes no arguments.
 */
#include "game/cutscene/StandardMaterialEmissionTrack.h"

#include "engine/reflect/Registry.h"
#include "engine/timeline/TrackKinds.h"
#include "game/cutscene/StandardMaterialEmissionClip.h"
#include "game/cutscene/StandardMaterialEmissionMixerBehaviour.h"

std::unique_ptr<engine::PlayableBehaviour> StandardMaterialEmissionTrack::CreateTrackMixer(engine::PlayableDirector&,
                                                                                            int) const {
  return std::make_unique<StandardMaterialEmissionMixerBehaviour>();
}

void StandardMaterialEmissionTrack::Register(engine::reflect::Registry& r) {
  r.Record<StandardMaterialEmissionTrack>("StandardMaterialEmissionTrack");
  engine::TrackKinds::Register<StandardMaterialEmissionTrack, StandardMaterialEmissionClip>();
}
