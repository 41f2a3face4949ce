/*
 * Turns one pointer's offset from a fixed origin into a deflection no longer than 1 and writes it
 * to named axes. A press claims the stick and sets the origin, drags measure from it, and release
 * or disabling reports zero, which also recentres the knob.
 */
#include "engine/input/VirtualStick.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"

namespace engine {

void VirtualStick::OnPointerDown(const PointerEventData& e) {
  if (m_pointer != kNoPointer || !Reporting()) return;
  m_pointer = e.pointerId;
  auto* rt = GetGameObject()->GetComponent<RectTransform>();
  // Measured from the rect's centre, an off-centre press deflects the stick at once; without a
  // RectTransform the press point is the origin and the first report is zero.
  m_origin = rt ? rt->ScreenRect().Center() : e.position;
  Follow(e.position);
}

void VirtualStick::OnPointerDrag(const PointerEventData& e) {
  if (e.pointerId == m_pointer && Reporting()) Follow(e.position);
}

void VirtualStick::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId == m_pointer) ReleaseControl();
}

void VirtualStick::ReleaseControl() {
  if (m_pointer == kNoPointer) return;
  m_pointer = kNoPointer;
  Report({0, 0});
}

void VirtualStick::Follow(Vec2 p) {
  const float range = movementRange * ScreenScale();
  Vec2 v = range > 0 ? (p - m_origin) / range : Vec2(0);
  // The unused axis goes before the length is taken, so it neither shrinks the other one nor lifts
  // it over the dead zone.
  if (axes == StickAxes::OnlyHorizontal) v.y = 0;
  if (axes == StickAxes::OnlyVertical) v.x = 0;
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  // An offset of (300, 400) pixels with a range of 100 is (3, 4), length 5, and becomes (0.6,
  // 0.8).
  if (length > 1) v /= length;
  if (length < deadZone) v = Vec2(0);
  Report(v);
}

void VirtualStick::Report(Vec2 v) {
  m_value = v;
  if (!horizontalAxis.empty() && axes != StickAxes::OnlyVertical) Input::SetAxis(horizontalAxis, v.x);
  if (!verticalAxis.empty() && axes != StickAxes::OnlyHorizontal) Input::SetAxis(verticalAxis, v.y);
  if (RectTransform* k = knob.Get()) k->anchoredPosition = v * movementRange;
}

void VirtualStick::Register(reflect::Registry& r) {
  r.Enum<StickAxes>("engine::StickAxes")
      .Value("Both", StickAxes::Both)
      .Value("OnlyHorizontal", StickAxes::OnlyHorizontal)
      .Value("OnlyVertical", StickAxes::OnlyVertical);
  r.Component<VirtualStick>("engine::VirtualStick")
      .Base<OnScreenControl>()
      .Field("horizontalAxis", &VirtualStick::horizontalAxis)
      .Field("verticalAxis", &VirtualStick::verticalAxis)
      .Field("axes", &VirtualStick::axes)
      .Field("movementRange", &VirtualStick::movementRange)
      .Field("deadZone", &VirtualStick::deadZone)
      .Field("knob", &VirtualStick::knob);
}

}  // namespace engine
