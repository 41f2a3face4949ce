#include "game/combat/CombatTypes.h"

#include "game/combat/Attack.h"
#include "game/combat/CombatMechanics.h"
#include "game/combat/HitBox.h"
#include "game/combat/HitData.h"

namespace game {

void RegisterCombatTypes(engine::reflect::Registry& r) {
  Tavik::HitData::Register(r);
  Tavik::HitBox::Register(r);
  Tavik::CombatMechanics::Register(r);
  Tavik::Attack::Register(r);
}

}  // namespace game
