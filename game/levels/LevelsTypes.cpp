#include "game/levels/LevelsTypes.h"

#include "engine/reflect/Registry.h"
#include "game/levels/KnockoutCounter.h"
#include "game/levels/Level2andler.h"

namespace game {

void RegisterLevelsTypes(engine::reflect::Registry& r) {
  Level2andler::Register(r);
  KnockoutCounter::Register(r);
}

}  // namespace game
