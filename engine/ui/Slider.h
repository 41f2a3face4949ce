#pragma once
// A value between minValue and maxValue, set by code or by pressing and dragging along the slider. Its
// fill and handle rectangles follow the value.

#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  /// Values are rounded to whole numbers (halves to even).
  bool wholeNumbers = false;
  /// Read it freely; write it through SetValue so that it stays in range and listeners hear of it. A value
  /// from data is brought into range when the slider wakes.
  float value = 0;
  SliderDirection direction = SliderDirection::LeftToRight;
  /// Stretched from the start of the slider to the value (optional).
  Ref<RectTransform> fillRect;
  /// Placed at the value (optional).
  Ref<RectTransform> handleRect;
  /// Fired with the new value whenever SetValue or a drag changes it.
  reflect::EventListOf<float> onValueChanged;

  /// Clamps to the range (either order of minValue and maxValue), rounds if whole, and fires
  /// onValueChanged when the value changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// The value as 0..1 of the range (0 for an empty range).
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
  float ClampValue(float v) const;

  void Awake() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerDrag(const PointerEventData& e) override;

  static void Register(reflect::Registry& r);

 private:
  void Set(float v, bool notify);
  void SetFromPointer(Vec2 screenPoint);
  void UpdateVisuals();
  bool Reversed() const;
  int Axis() const;
};

}  // namespace engine
