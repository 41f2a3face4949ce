/*
 * Gives the reflection registry a name for each update timing, so that the enum can be handled by
 * name.
 */
#include "engine/camera/CameraUpdateMethod.h"

#include "engine/reflect/Registry.h"

namespace engine {

void RegisterCameraUpdateMethod(reflect::Registry& r) {
  r.Enum<CameraUpdateMethod>("engine::CameraUpdateMethod")
      .Value("FixedUpdate", CameraUpdateMethod::FixedUpdate)
      .Value("LateUpdate", CameraUpdateMethod::LateUpdate)
      .Value("SmartUpdate", CameraUpdateMethod::SmartUpdate);
}

}  // namespace engine
