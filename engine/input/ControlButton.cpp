/*
 * Turns pointer events into presses and releases queued in Input. The first pointer to go down
 * owns the button until it lifts or ReleaseControl runs; other pointers are ignored meanwhile.
 */
#include "engine/input/ControlButton.h"

#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"

namespace engine {

void ControlButton::OnPointerDown(const PointerEventData& e) {
  if (m_pointer != kNoPointer || !Reporting() || buttonName.empty()) return;
  m_pointer = e.pointerId;
  m_pressed = buttonName;
  Input::PressButton(m_pressed);
}

void ControlButton::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId == m_pointer) ReleaseControl();
}

void ControlButton::ReleaseControl() {
  // With nothing held, no release is queued.
  if (m_pointer == kNoPointer) return;
  m_pointer = kNoPointer;
  Input::ReleaseButton(m_pressed);
}

void ControlButton::Register(reflect::Registry& r) {
  r.Component<ControlButton>("engine::ControlButton").Base<OnScreenControl>().Field("buttonName", &ControlButton::buttonName);
}

}  // namespace engine
