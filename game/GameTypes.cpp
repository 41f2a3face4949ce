#include "game/GameTypes.h"

#include "game/sample/SampleTypes.h"

namespace game {

void RegisterGameTypes(engine::reflect::Registry& registry) { RegisterSampleTypes(registry); }

}  // namespace game
