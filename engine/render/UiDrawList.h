#pragma once
// What the interface looks like this frame, as a list of quads in drawing order: every root canvas by
// sorting order (then creation), each drawn depth first with later siblings and children over earlier
// ones, and the open drop-down lists over everything. Images become shapes (their sprite's shape, or a
// plain rectangle) cut by their fill; labels become glyphs. Inactive objects, disabled graphics and
// fully transparent ones draw nothing. Built on the CPU; the GL pass only uploads it.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace engine {

class Dropdown;
class GameObject;
class GlyphAtlas;
class Image;

enum class UiShape { Rect, Rounded, Ellipse, Ring, Triangle, Glyph };

struct UiQuad {
  Rect rect;               ///< the part drawn, screen pixels
  Rect shape;              ///< the whole shape that part is cut from (a horizontal or vertical fill)
  Color color;
  UiShape kind = UiShape::Rect;
  float radius = 0;        ///< Rounded: corner radius in pixels
  float thickness = 0;     ///< Ring: pixels
  float radialFill = 1;    ///< share of the turn shown (radial fills), 1 for the whole shape
  int fillOrigin = 0;      ///< radial: 0 bottom, 1 right, 2 top, 3 left
  bool clockwise = true;
  Vec2 uvMin{0}, uvMax{0}; ///< Glyph: where in the atlas (v down)
  ObjectId source;         ///< the graphic drawn (none for the renderer's own quads)
};

class UiDrawList {
 public:
  void Clear();
  /// Adds the interface of the current Runtime. False when the glyph atlas ran out of room (the list
  /// then lacks some glyphs: clear the atlas and build again).
  bool AddCanvases(GlyphAtlas& atlas);
  void AddRect(Rect rect, Color color);
  /// Adds a label's glyphs; false when the atlas ran out of room.
  bool AddText(const std::vector<TextRun>& runs, float pixelsPerUnit, Rect box, TextAlignment alignment,
               GlyphAtlas& atlas, ObjectId source = {});

  const std::vector<UiQuad>& Quads() const { return m_quads; }

 private:
  bool AddObject(const GameObject& object, GlyphAtlas& atlas);
  void AddImage(const Image& image);
  bool AddLabel(const Text& text, GlyphAtlas& atlas);
  bool AddDropdownList(const Dropdown& dropdown, GlyphAtlas& atlas);

  std::vector<UiQuad> m_quads;
  std::vector<const Dropdown*> m_openLists;
};

}  // namespace engine
