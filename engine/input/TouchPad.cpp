/*
 * Turns one pointer's drag into two axis values: a press claims the pad, each held event writes
 * its delta, and release zeroes the axes. Other pointers are ignored until the claim in m_pointer
 * is dropped.
 */
#include "engine/input/TouchPad.h"

#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"

namespace engine {

void TouchPad::OnPointerDown(const PointerEventData& e) {
  if (m_pointer == kNoPointer && Reporting()) m_pointer = e.pointerId;
}

void TouchPad::OnPointerHeld(const PointerEventData& e) {
  if (e.pointerId == m_pointer && Reporting()) Report(e.delta / ScreenScale() * sensitivity);
}

void TouchPad::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId == m_pointer) ReleaseControl();
}

void TouchPad::ReleaseControl() {
  // Without a claim nothing is written, so disabling an idle pad does not overwrite axes fed from
  // elsewhere.
  if (m_pointer == kNoPointer) return;
  m_pointer = kNoPointer;
  Report({0, 0});
}

void TouchPad::Report(Vec2 v) {
  if (!horizontalAxis.empty()) Input::SetAxis(horizontalAxis, v.x);
  if (!verticalAxis.empty()) Input::SetAxis(verticalAxis, v.y);
}

void TouchPad::Register(reflect::Registry& r) {
  r.Component<TouchPad>("engine::TouchPad")
      .Base<OnScreenControl>()
      .Field("horizontalAxis", &TouchPad::horizontalAxis)
      .Field("verticalAxis", &TouchPad::verticalAxis)
      .Field("sensitivity", &TouchPad::sensitivity);
}

}  // namespace engine
