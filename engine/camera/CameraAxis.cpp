#include "engine/camera/CameraAxis.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"

namespace engine {

void CameraAxis::Update(float dt) {
  if (!inputAxisName.empty()) inputAxisValue = Input::GetAxis(inputAxisName);
  // A value fed by code may be anything; NaN would stick to the camera for good.
  const float input = std::isfinite(inputAxisValue) ? inputAxisValue : 0.0f;
  if (dt > 0) value += (invertInput ? -input : input) * maxSpeed * dt;
}

void CameraAxis::Register(reflect::Registry& r) {
  r.Record<CameraAxis>("engine::CameraAxis")
      .Field("value", &CameraAxis::value)
      .Field("maxSpeed", &CameraAxis::maxSpeed)
      .Field("inputAxisName", &CameraAxis::inputAxisName)
      .Field("inputAxisValue", &CameraAxis::inputAxisValue)
      .Field("invertInput", &CameraAxis::invertInput);
}

}  // namespace engine
