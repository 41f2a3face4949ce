#pragma once
// Base of the interface controls that react to taps (button, slider, drop-down). A control answers only
// while it is interactable itself, every canvas group above it is interactable, and it is active and
// enabled. Its state tints its target graphic.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

enum class SelectionState { Normal, Pressed, Disabled };

class Selectable : public Behaviour, public PointerHandler {
 public:
  bool interactable = true;
  /// The graphic that shows the state; the Graphic on the same object when not set.
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const;
  /// Pressed while a pointer that went down on it is held.
  SelectionState State() const;
  Color CurrentTint() const;
  void SetInteractable(bool value) { interactable = value; }

  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  static void Register(reflect::Registry& r);

 protected:
  Selectable() = default;

 private:
  static constexpr int kNoPointer = -1000;
  int m_pressedBy = kNoPointer;
};

}  // namespace engine
