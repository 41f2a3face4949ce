#pragma once
// A touch-drag area: while pressed, each frame writes the pointer's movement during that frame, in canvas
// units times sensitivity, to two named axes (0 in a frame without movement, and when let go).

#include <string>

#include "engine/input/OnScreenControl.h"

namespace engine {

class TouchPad final : public OnScreenControl {
 public:
  std::string horizontalAxis = "Mouse X";  ///< empty: not written
  std::string verticalAxis = "Mouse Y";
  /// Axis units per canvas unit moved in one frame (the axes stay within -1..1).
  float sensitivity = 0.05f;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerHeld(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void ReleaseControl() override;

  static void Register(reflect::Registry& r);

 private:
  void Report(Vec2 value);
  int m_pointer = kNoPointer;
};

}  // namespace engine
