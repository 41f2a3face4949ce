/*
 * Helpers shared by the on-screen controls: the test that gates their reports and the factor
 * between screen pixels and canvas units.
 */
#include "engine/input/OnScreenControl.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/InputRig.h"
#include "engine/reflect/Registry.h"

namespace engine {

bool OnScreenControl::Reporting() const { return IsActiveAndEnabled() && InputRig::Allows(*GetGameObject()); }

float OnScreenControl::ScreenScale() const {
  const float s = std::abs(GetTransform()->GetLossyScale().x);
  // A zero scale gives 1, so callers can divide by the result.
  return s > 0 ? s : 1.0f;
}

void OnScreenControl::Register(reflect::Registry& r) { r.AbstractComponent<OnScreenControl>("engine::OnScreenControl"); }

}  // namespace engine
