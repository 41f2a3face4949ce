/*
 * Registers the counter, timer and mover components with the reflection registry in one call.
 */
#include "game/sample/SampleTypes.h"

#include "game/sample/SampleCounter.h"
#include "game/sample/SampleMover.h"
#include "game/sample/SampleTimer.h"

namespace game {

void RegisterSampleTypes(engine::reflect::Registry& r) {
  SampleCounter::Register(r);
  SampleTimer::Register(r);
  SampleMover::Register(r);
}

}  // namespace game
