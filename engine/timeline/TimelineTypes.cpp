/*
 * Gathers the registration of the timeline asset kind, the director's types and the track types
 * behind a single call.
 */
#include "engine/timeline/TimelineTypes.h"

#include "engine/timeline/ActivationTrack.h"
#include "engine/timeline/AnimationTrack.h"
#include "engine/timeline/AudioTrack.h"
#include "engine/timeline/CameraShotTrack.h"
#include "engine/timeline/LightControlTrack.h"
#include "engine/timeline/NavMeshAgentControlTrack.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/ScreenFaderTrack.h"
#include "engine/timeline/SignalTrack.h"
#include "engine/timeline/TimeDilationTrack.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TransformTweenTrack.h"

namespace engine {

// Has to run before timelines are loaded, since ReadTrack rejects a "kind" that TrackKinds does
// not know. A new track needs its own Register call here: that is where tracks such as
// ScreenFaderTrack enter both the reflection registry and TrackKinds.
void RegisterTimelineTypes(reflect::Registry& registry) {
  TimelineAsset::RegisterKind();
  RegisterDirectorTypes(registry);
  AnimationTrack::Register(registry);
  ActivationTrack::Register(registry);
  CameraShotTrack::Register(registry);
  SignalTrack::Register(registry);
  AudioTrack::Register(registry);
  TransformTweenTrack::Register(registry);
  LightControlTrack::Register(registry);
  NavMeshAgentControlTrack::Register(registry);
  ScreenFaderTrack::Register(registry);
  TimeDilationTrack::Register(registry);
}

}  // namespace engine
