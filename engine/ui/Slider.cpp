/*
 * Keeps a value inside a range and converts between that value, a 0..1 fraction and a position
 * along one axis. Code and pointer input both end in Set, which clamps, stores, moves the fill and
 * handle anchors and only then calls the listeners. Pointer positions pass through SetFromPointer,
 * which turns them into a fraction first.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

namespace engine {

float Slider::ClampValue(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN compares false with everything, so a clamp cannot be relied on to catch it; it becomes the
  // low end instead.
  if (std::isnan(v)) v = lo;
  v = math::Clamp(v, lo, hi);
  if (wholeNumbers) v = static_cast<float>(math::RoundToInt(v));
  return v;
}

void Slider::Set(float v, bool notify) {
  v = ClampValue(v);
  const bool changed = v != value;
  value = v;
  UpdateVisuals();
  // Listeners run last, so they find the new value and anchors in place; setting the same value
  // again stays silent.
  if (changed && notify) onValueChanged.Invoke(value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::NormalizedValue() const {
  if (minValue == maxValue) return 0;
  return math::InverseLerp(minValue, maxValue, value);
}

void Slider::SetNormalizedValue(float t) { SetValue(math::Lerp(minValue, maxValue, t)); }

bool Slider::Reversed() const {
  return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

int Slider::Axis() const {
  return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

void Slider::UpdateVisuals() {
  const float n = NormalizedValue();
  const int axis = Axis();
  // At n = 0.25 the fill spans 0..0.25 of the axis, or 0.75..1 when reversed. The other axis keeps
  // its full 0..1.
  if (RectTransform* fill = fillRect.Get()) {
    Vec2 lo(0), hi(1);
    if (Reversed())
      lo[axis] = 1 - n;
    else
      hi[axis] = n;
    fill->anchorMin = lo;
    fill->anchorMax = hi;
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vec2 lo(0), hi(1);
    // Both anchors meet at one point on the axis: n = 0.25 puts them at 0.25, or at 0.75 when
    // reversed.
    lo[axis] = hi[axis] = Reversed() ? 1 - n : n;
    handle->anchorMin = lo;
    handle->anchorMax = hi;
  }
}

void Slider::SetFromPointer(Vec2 p) {
  auto* rt = GetGameObject()->GetComponent<RectTransform>();
  if (!rt || !IsInteractable()) return;
  const Rect r = rt->ScreenRect();
  const int axis = Axis();
  float t = math::InverseLerp(r.min[axis], r.max[axis], p[axis]);
  // A reversed slider counts from the far end, so a press at 0.2 of the rectangle means 0.8 of the
  // range.
  if (Reversed()) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::Awake() {
  Selectable::Awake();
  // Assigned directly rather than through Set, so bringing loaded data into range does not fire
  // onValueChanged.
  value = ClampValue(value);
  UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEventData& e) {
  // The base goes first, so the control already counts as pressed when listeners hear of the new
  // value.
  Selectable::OnPointerDown(e);
  SetFromPointer(e.position);
}

void Slider::OnPointerDrag(const PointerEventData& e) { SetFromPointer(e.position); }

void Slider::Register(reflect::Registry& r) {
  r.Enum<SliderDirection>("engine::SliderDirection")
      .Value("LeftToRight", SliderDirection::LeftToRight)
      .Value("RightToLeft", SliderDirection::RightToLeft)
      .Value("BottomToTop", SliderDirection::BottomToTop)
      .Value("TopToBottom", SliderDirection::TopToBottom);
  r.Component<Slider>("engine::Slider")
      .Base<Selectable>()
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", &Slider::value)
      .Field("direction", &Slider::direction)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Method("SetValue", &Slider::SetValue)
      .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

}  // namespace engine
