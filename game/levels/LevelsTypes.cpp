/*
 * Passes one Registry to the Register of three level scripts, so each class describes itself to
 * it.
 */
#include "game/levels/LevelsTypes.h"

#include "engine/reflect/Registry.h"
#include "game/levels/KnockoutCounter.h"
#include "game/levels/Level2andler.h"
#include "game/levels/level6Handler.h"

namespace game {

void RegisterLevelsTypes(engine::reflect::Registry& r) {
  Level2andler::Register(r);
  KnockoutCounter::Register(r);
  level6Handler::Register(r);
}

}  // namespace game
