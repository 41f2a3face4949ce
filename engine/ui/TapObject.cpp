/*
 * Finds the centre of an object's rectangle and feeds presses and releases there to Input,
 * choosing mouse or touch calls by the pointer id.
 */
#include "engine/ui/TapObject.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

void Feed(bool down, Vec2 p, int pointerId) {
  if (pointerId == kMousePointerId) {
    if (down)
      Input::PointerDown(p);
    else
      Input::PointerUp(p);
  } else if (down) {
    Input::TouchDown(pointerId, p);
  } else {
    Input::TouchUp(pointerId, p);
  }
}

}  // namespace

std::optional<Vec2> ScreenPointOf(GameObject& object) {
  auto* rt = object.GetComponent<RectTransform>();
  if (!rt) return std::nullopt;
  return rt->ScreenRect().Center();
}

bool TapObject(GameObject& object, int pointerId) {
  const auto p = ScreenPointOf(object);
  if (!p) return false;
  // The press has to be fed before its release, both at the same point.
  Feed(true, *p, pointerId);
  Feed(false, *p, pointerId);
  return true;
}

bool PressObject(GameObject& object, int pointerId) {
  const auto p = ScreenPointOf(object);
  if (p) Feed(true, *p, pointerId);
  return p.has_value();
}

bool ReleaseObject(GameObject& object, int pointerId) {
  const auto p = ScreenPointOf(object);
  // The centre is worked out afresh, so if the object has moved since the press, the release lands
  // at its new place.
  if (p) Feed(false, *p, pointerId);
  return p.has_value();
}

}  // namespace engine
