/*
 * Adds a modifier to the current AnimSystem when enabled; disabling tolerates there being none.
 */
#include "engine/anim/PoseModifier.h"

#include "engine/anim/AnimSystem.h"

namespace engine {

void PoseModifier::OnEnable() { AnimSystem::Current().Add(*this); }

void PoseModifier::OnDisable() {
  if (AnimSystem* s = AnimSystem::CurrentOrNull()) s->Remove(*this);
}

}  // namespace engine
