#pragma once
// Rectangle placement of an interface object, beside its Transform. The rectangle hangs from anchors in
// the parent's rectangle (0..1 of its width and height), with a pivot inside itself (0..1), the pivot's
// offset from the anchors' reference point, and a size added to the anchors' span. Units are canvas units:
// screen pixels divided by the canvas's scale factor.
//
// The object's Transform carries the same placement, so that world positions of interface objects are
// screen pixels (x, y; origin bottom left): the local position is the anchor reference point plus
// anchoredPosition. Either side may be written. At each sync, a changed anchoredPosition moves the
// Transform; otherwise a changed Transform (SetPosition, re-parenting with the world position kept)
// moves anchoredPosition. When both changed since the last sync, anchoredPosition wins. Syncs happen in
// the event system's pass at the start of the frame, after LateUpdate, and on every rectangle query.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine::reflect {
class Registry;
}

namespace engine {

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  /// Size in canvas units: the parent's size times the anchors' span, plus sizeDelta. A root canvas's
  /// rectangle is the whole screen.
  Vec2 Size() const;
  /// The rectangle in its own local units, relative to the pivot.
  Rect LocalRect() const;
  /// The rectangle on the screen in pixels: the bounds of its four corners through the transform chain.
  /// Syncs the chain above first.
  Rect ScreenRect();
  /// Brings this object's Transform and anchoredPosition in line (see the file comment).
  void Sync();
  /// Sync of every rectangle from the top of the hierarchy down to this one.
  void SyncChain();

  static void Register(reflect::Registry& r);

 private:
  /// The anchors' reference point in the parent's local space, relative to the parent's pivot.
  Vec2 AnchorReference() const;

  bool m_synced = false;
  Vec2 m_syncedAnchored{0};
  Vec2 m_syncedLocal{0};
};

}  // namespace engine
