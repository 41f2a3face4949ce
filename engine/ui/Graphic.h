#pragma once
// Base of everything the interface draws (images, labels). Its rectangle is the RectTransform beside it;
// it is a target for taps when raycastTarget is set, it is enabled and its object is active.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"

namespace engine::reflect {
class Registry;
}

namespace engine {

class RectTransform;
class Selectable;

class Graphic : public Behaviour {
 public:
  /// Tweens fade it directly.
  Color color;
  bool raycastTarget = true;

  void SetColor(Color c) { color = c; }

  RectTransform* GetRectTransform() const;
  /// The rectangle on the screen in pixels; empty (contains nothing) without a RectTransform.
  Rect ScreenRect() const;
  bool ContainsScreenPoint(Vec2 screenPoint) const;
  /// The colour to draw with: color, tinted by the button (or other selectable) that shows its state
  /// through this graphic, with alpha multiplied by the canvas groups above.
  Color DrawColor() const;

  static void Register(reflect::Registry& r);

 protected:
  Graphic() = default;

 private:
  friend class Selectable;
  Ref<Selectable> m_tintSource;
};

}  // namespace engine
