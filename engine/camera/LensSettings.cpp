/*
 * Exposes the lens's field of view to the reflection registry by name.
 */
#include "engine/camera/LensSettings.h"

#include "engine/reflect/Registry.h"

namespace engine {

void LensSettings::Register(reflect::Registry& r) {
  r.Record<LensSettings>("engine::LensSettings").Field("fieldOfView", &LensSettings::fieldOfView);
}

}  // namespace engine
