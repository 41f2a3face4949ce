/*
 * Registers a level entry's index and activity reference, the pair ActivityManager searches by
 * index.
 */
#include "game/frame/ActivityData.h"

#include "engine/reflect/Registry.h"
#include "game/frame/Activity.h"

void ActivityData::Register(engine::reflect::Registry& r) {
  r.Record<ActivityData>("ActivityData")
      .Field("LevelIndex", &ActivityData::LevelIndex)
      .Field("m_Activity", &ActivityData::m_Activity);
}
