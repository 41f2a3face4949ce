/*
 * Passes one registry to each component's own Register, so that member lists stay beside the
 * classes they describe.
 */
#include "engine/services/ServicesRegistration.h"

#include "engine/reflect/Registry.h"
#include "engine/services/GuideLine.h"
#include "engine/services/ThirdPersonCharacter.h"

namespace engine {

void RegisterServiceTypes(reflect::Registry& registry) {
  GuideLine::Register(registry);
  GuideLineTarget::Register(registry);
  ThirdPersonCharacter::Register(registry);
}

}  // namespace engine
