#pragma once
// A screen-space interface root. Its rectangle is the whole screen, measured in canvas units: pixels
// divided by a scale factor that fits the reference resolution to the screen, blending between matching
// the width (0) and the height (1) geometrically. Canvases draw and take taps in order of sortingOrder
// (higher on top), then of creation. A Canvas below another Canvas is an ordinary part of the outer one.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine::reflect {
class Registry;
}

namespace engine {

class GameObject;

class Canvas final : public Behaviour {
 public:
  /// The screen size in pixels the layout was made for; each side must be positive.
  Vec2 referenceResolution{1280, 720};
  /// 0 scales with the width, 1 with the height, in between a geometric blend.
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;

  /// Screen pixels per canvas unit, from the current Screen size.
  float ScaleFactor() const;
  /// The screen size in canvas units.
  Vec2 CanvasSize() const;
  /// Places a root canvas's object over the screen (position, scale, and its RectTransform's size).
  void Layout();
  /// Layout of the canvas and every rectangle on its active objects.
  void LayoutTree();
  /// True when no Canvas sits on an object above this one.
  bool IsRoot() const;
  /// Creation order among canvases, for ties of sortingOrder.
  std::uint64_t CreationOrder() const { return m_creationOrder; }

  /// The root Canvas on this very object, or nullptr.
  static Canvas* RootCanvasOn(const GameObject& object);

  Canvas();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Register(reflect::Registry& r);

 private:
  std::uint64_t m_creationOrder = 0;
  bool m_reportedBadResolution = false;
};

}  // namespace engine
