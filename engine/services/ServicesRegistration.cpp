#include "engine/services/ServicesRegistration.h"

#include "engine/reflect/Registry.h"
#include "engine/services/ThirdPersonCharacter.h"

namespace engine {

void RegisterServicesTypes(reflect::Registry& registry) { ThirdPersonCharacter::Register(registry); }

}  // namespace engine
