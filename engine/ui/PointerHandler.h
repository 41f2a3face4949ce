#pragma once
// What interface components receive from the event system. A press goes to the first component with
// these hooks on the topmost tap target or above it; that component then gets the pointer's drags and its
// release, wherever the pointer goes, and a click when it is released over the same component.

#include "engine/core/Math.h"

namespace engine {

struct PointerEventData {
  int pointerId = 0;        ///< kMousePointerId or a finger number
  bool primary = false;     ///< the pointer behind GetMouseButton(0)
  Vec2 position{0};         ///< pixels, origin bottom left
  Vec2 pressPosition{0};    ///< where it went down
  Vec2 delta{0};            ///< pixels moved since the previous event (OnPointerHeld: during this frame)
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& /*e*/) {}
  /// Each move while pressed.
  virtual void OnPointerDrag(const PointerEventData& /*e*/) {}
  /// Once per frame while pressed (the frame of the press included, the frame of the release not), after
  /// the frame's pointer events.
  virtual void OnPointerHeld(const PointerEventData& /*e*/) {}
  virtual void OnPointerUp(const PointerEventData& /*e*/) {}
  /// After OnPointerUp, when released over the component that was pressed.
  virtual void OnPointerClick(const PointerEventData& /*e*/) {}
};

}  // namespace engine
