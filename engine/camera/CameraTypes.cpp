#include "engine/camera/CameraTypes.h"

#include "engine/camera/Camera.h"

namespace engine {

void RegisterCameraTypes(reflect::Registry& registry) { Camera::Register(registry); }

}  // namespace engine
