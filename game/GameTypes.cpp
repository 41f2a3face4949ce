/*
 * Hands one registry to the registration function of each game subsystem in turn.
 */
#include "game/GameTypes.h"

#include "game/ads/AdsTypes.h"
#include "game/combat/CombatTypes.h"
#include "game/cutscene/CutsceneTypes.h"
#include "game/frame/FrameTypes.h"
#include "game/frame/save/SaveTypes.h"
#include "game/frontend/FrontendTypes.h"
#include "game/levels/LevelsTypes.h"
#include "game/minigames/MinigamesTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/sample/SampleTypes.h"
#include "game/story/StoryTypes.h"

namespace game {

// The statements run from left to right, and that sequence is the fixed order the header speaks
// of. A new subsystem needs its header included above and its call added here.
void RegisterGameTypes(engine::reflect::Registry& registry) { RegisterSampleTypes(registry); RegisterFrameTypes(registry); RegisterSaveTypes(registry); RegisterStoryTypes(registry); RegisterCutsceneTypes(registry); RegisterAdsTypes(registry); RegisterMinigamesTypes(registry); RegisterFrontendTypes(registry); RegisterPlayerTypes(registry); RegisterCombatTypes(registry); RegisterLevelsTypes(registry); }

}  // namespace game
