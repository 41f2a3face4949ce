#pragma once
// Pressing interface objects the way a player does, for the autoplay driver and tests: pointer events at
// the centre of the object's rectangle, fed to the input kit and routed at the start of the next frame.

#include <optional>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

class GameObject;

/// The centre of the object's RectTransform on the screen, in pixels; nullopt without a RectTransform.
std::optional<Vec2> ScreenPointOf(GameObject& object);
/// Feeds a press and a release at the object's centre (both routed in the next frame). `pointerId` is
/// kMousePointerId (the mouse) or a finger number. False, feeding nothing, without a RectTransform.
bool TapObject(GameObject& object, int pointerId = kMousePointerId);
/// Feeds only the press, for holding a control; release with ReleaseObject.
bool PressObject(GameObject& object, int pointerId = kMousePointerId);
bool ReleaseObject(GameObject& object, int pointerId = kMousePointerId);

}  // namespace engine
