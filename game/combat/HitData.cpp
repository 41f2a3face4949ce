/*
 * Registers the hit record's fields by name for data; the strings must keep their exact spelling,
 * RecoveTimeOverride included, or data that uses them no longer matches.
 */
#include "game/combat/HitData.h"

#include "engine/reflect/Registry.h"

namespace Tavik {

void HitData::Register(engine::reflect::Registry& r) {
  r.Record<HitData>("Tavik::HitData")
      .Field("Damage", &HitData::Damage)
      .Field("Enemy", &HitData::Enemy)
      .Field("DamageAnimation", &HitData::DamageAnimation)
      .Field("RecoverTime", &HitData::RecoverTime)
      .Field("hitPause", &HitData::hitPause)
      .Field("overrideRecoverTime", &HitData::overrideRecoverTime)
      .Field("RecoveTimeOverride", &HitData::RecoveTimeOverride);
}

}  // namespace Tavik
