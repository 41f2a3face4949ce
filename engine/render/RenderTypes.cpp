/*
 * Hands the registry to Light, which registers itself as a component.
 */
#include "engine/render/RenderTypes.h"

#include "engine/render/Light.h"

namespace engine {

void RegisterRenderTypes(reflect::Registry& registry) { Light::Register(registry); }

}  // namespace engine
