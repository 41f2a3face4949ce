#pragma once
// An on-screen button of the touch-controls kit: pressing it presses the named button, letting go (or the
// rig switching off) releases it.

#include <string>

#include "engine/input/OnScreenControl.h"

namespace engine {

class ControlButton final : public OnScreenControl {
 public:
  std::string buttonName = "Jump";

  bool IsHeld() const { return m_pointer != kNoPointer; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void ReleaseControl() override;

  static void Register(reflect::Registry& r);

 private:
  int m_pointer = kNoPointer;
  std::string m_pressed;  ///< the name pressed, in case buttonName changes while held
};

}  // namespace engine
