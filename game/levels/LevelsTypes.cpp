#include "game/levels/LevelsTypes.h"

#include "engine/reflect/Registry.h"
#include "game/levels/KnockoutCounter.h"
#include "game/levels/Leve1End.h"
#include "game/levels/Level2andler.h"
#include "game/levels/Level5Handler.h"
#include "game/levels/level3controler.h"
#include "game/levels/level6Handler.h"
#include "game/levels/level8handler.h"

namespace game {

void RegisterLevelsTypes(engine::reflect::Registry& r) {
  Level2andler::Register(r);
  KnockoutCounter::Register(r);
  level6Handler::Register(r);
  Leve1End::Register(r);
  level3controler::Register(r);
  Level5Handler::Register(r);
  level8handler::Register(r);
}

}  // namespace game
