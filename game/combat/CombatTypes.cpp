#include "game/combat/CombatTypes.h"

#include "game/combat/HitBox.h"
#include "game/combat/HitData.h"

namespace game {

void RegisterCombatTypes(engine::reflect::Registry& r) {
  Tavik::HitData::Register(r);
  Tavik::HitBox::Register(r);
}

}  // namespace game
