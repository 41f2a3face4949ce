#include "game/GameTypes.h"

#include "game/frame/FrameTypes.h"
#include "game/sample/SampleTypes.h"
#include "game/story/StoryTypes.h"

namespace game {

void RegisterGameTypes(engine::reflect::Registry& registry) { RegisterSampleTypes(registry); RegisterFrameTypes(registry); RegisterStoryTypes(registry); }

}  // namespace game
