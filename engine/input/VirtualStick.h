#pragma once
// An on-screen stick: pressing inside it and dragging writes two named axes, the offset of the pointer
// from the stick's centre divided by movementRange, kept within the unit circle. Letting go writes 0.

#include <string>

#include "engine/core/Ref.h"
#include "engine/input/OnScreenControl.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class StickAxes { Both, OnlyHorizontal, OnlyVertical };

class VirtualStick final : public OnScreenControl {
 public:
  std::string horizontalAxis = "Horizontal";  ///< empty: not written
  std::string verticalAxis = "Vertical";
  StickAxes axes = StickAxes::Both;
  /// Canvas units of drag for a full deflection.
  float movementRange = 100;
  /// Deflections shorter than this (0..1) report 0.
  float deadZone = 0;
  /// Moved with the deflection (optional).
  Ref<RectTransform> knob;

  /// The deflection it reports, each axis in -1..1.
  Vec2 Value() const { return m_value; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void ReleaseControl() override;

  static void Register(reflect::Registry& r);

 private:
  void Follow(Vec2 screenPoint);
  void Report(Vec2 value);

  int m_pointer = kNoPointer;
  Vec2 m_origin{0};
  Vec2 m_value{0};
};

}  // namespace engine
