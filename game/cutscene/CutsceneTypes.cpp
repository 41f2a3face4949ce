/*
 * Enters the cutscene types in the reflection registry by calling their static Register functions
 * one after another. The order runs from the timeline control types to the three track families:
 * post-processing, subtitles and material emission.
 */
#include "game/cutscene/CutsceneTypes.h"

#include "game/cutscene/PostProcessClip.h"
#include "game/cutscene/PostProcessTrack.h"
#include "game/cutscene/StandardMaterialEmissionBehaviour.h"
#include "game/cutscene/StandardMaterialEmissionClip.h"
#include "game/cutscene/StandardMaterialEmissionTrack.h"
#include "game/cutscene/SubtitleBehaviour.h"
#include "game/cutscene/SubtitleClip.h"
#include "game/cutscene/SubtitleTrack.h"
#include "game/cutscene/TimelineController.h"
#include "game/cutscene/TimelineEvents.h"
#include "game/cutscene/TimelineHandler.h"
#include "game/cutscene/TimelineManager.h"
#include "game/cutscene/TimelinePlayerSet.h"

namespace game {

void RegisterCutsceneTypes(engine::reflect::Registry& r) {
  Tavik::TimelineManager::Register(r);
  TimelineController::Register(r);
  Tavik::TimelineEvents::Register(r);
  TimelineHandler::Register(r);
  TimelinePlayerSet::Register(r);
  PostProcessClip::Register(r);
  PostProcessTrack::Register(r);
  SubtitleBehaviour::Register(r);
  SubtitleClip::Register(r);
  SubtitleTrack::Register(r);
  // This behaviour needs an entry because its clip stores one as the `template` field;
  // PostProcessClip instead stores a bare profile and builds its behaviour in code.
  StandardMaterialEmissionBehaviour::Register(r);
  StandardMaterialEmissionClip::Register(r);
  StandardMaterialEmissionTrack::Register(r);
}

}  // namespace game
