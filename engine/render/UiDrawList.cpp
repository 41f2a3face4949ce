/*
 * Flattens the interface into quads whose order is the painting order. AddCanvases walks each root
 * canvas through AddObject, which turns images and labels into quads and notes expanded drop-downs
 * in m_openLists; their lists are added after the walk, so they lie on top. Clear must come before
 * each build, since both vectors only grow otherwise and m_openLists holds bare pointers. A full
 * glyph atlas does not stop the walk: the false result travels up while the remaining quads are
 * still added.
 */
#include "engine/render/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine {
namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// An inverted rectangle has a negative side and counts as empty too.
bool HasArea(const Rect& r) { return r.Width() > 0 && r.Height() > 0; }

// Screen pixels per canvas unit at an interface object (the canvas scale, and any scale below it).
float PixelsPerUnit(const GameObject& object) { return std::abs(object.GetTransform()->GetLossyScale().y); }

// Canvases that are not roots are left out here; AddObject meets them as children. Equal sorting
// orders fall back to creation order, the older underneath.
std::vector<Canvas*> CanvasesInOrder() {
  std::vector<Canvas*> roots;
  for (Canvas* c : FindObjectsOfType<Canvas>())
    if (c->IsRoot()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->CreationOrder() < b->CreationOrder();
  });
  return roots;
}

}  // namespace

void UiDrawList::Clear() {
  m_quads.clear();
  m_openLists.clear();
}

void UiDrawList::AddRect(Rect rect, Color color) {
  if (!HasArea(rect) || color.a <= 0) return;
  UiQuad q;
  q.rect = q.shape = rect;
  q.color = color;
  m_quads.push_back(q);
}

bool UiDrawList::AddCanvases(GlyphAtlas& atlas) {
  bool fits = true;
  // The call stands left of `&&`, so a full atlas does not short-circuit the canvases that follow.
  for (Canvas* canvas : CanvasesInOrder()) fits = AddObject(*canvas->GetGameObject(), atlas) && fits;
  for (const Dropdown* d : m_openLists) fits = AddDropdownList(*d, atlas) && fits;
  return fits;
}

// The object's own components are added before its children, so a parent lies underneath; an
// inactive object cuts off its whole branch.
bool UiDrawList::AddObject(const GameObject& object, GlyphAtlas& atlas) {
  if (!object.ActiveInHierarchy()) return true;
  bool fits = true;
  for (const auto& c : object.Components()) {
    if (c->IsDestroyed()) continue;
    if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->IsActiveAndEnabled()) AddImage(*image);
    if (auto* text = dynamic_cast<const Text*>(c.get()); text && text->IsActiveAndEnabled())
      fits = AddLabel(*text, atlas) && fits;
    if (auto* d = dynamic_cast<const Dropdown*>(c.get()); d && d->IsActiveAndEnabled() && d->IsExpanded())
      m_openLists.push_back(d);
  }
  for (Transform* child : object.GetTransform()->Children()) fits = AddObject(*child->GetGameObject(), atlas) && fits;
  return fits;
}

void UiDrawList::AddImage(const Image& image) {
  UiQuad q;
  q.shape = q.rect = image.ScreenRect();
  q.color = image.DrawColor();
  q.source = image.Id();
  if (const Sprite* sprite = image.sprite.Get()) {
    q.color = Multiply(q.color, sprite->color);
    const float scale = PixelsPerUnit(*image.GetGameObject());
    switch (sprite->shape) {
      case SpriteShape::Rect: q.kind = UiShape::Rect; break;
      case SpriteShape::Rounded:
        // The corners keep their size in canvas units however far the picture stretches (a sliced sprite).
        q.kind = UiShape::Rounded;
        // Capped at half the shorter side so the corners cannot overlap: radius 12 at scale 2 is
        // 24, but a 100 x 30 picture gets 15.
        q.radius = std::min(sprite->cornerRadius * scale, std::min(q.shape.Width(), q.shape.Height()) / 2);
        break;
      case SpriteShape::Circle: q.kind = UiShape::Ellipse; break;
      case SpriteShape::Ring: {
        q.kind = UiShape::Ring;
        // At least 1, because it divides below. The ring thickens with the picture: thickness 8 on
        // a 64 unit sprite drawn 128 pixels wide and high gives 16.
        const float spriteSide = std::max(1.0f, std::min(sprite->size.x, sprite->size.y));
        q.thickness = sprite->thickness * std::min(q.shape.Width(), q.shape.Height()) / spriteSide;
        break;
      }
      case SpriteShape::Triangle: q.kind = UiShape::Triangle; break;
    }
  }
  if (image.type == ImageType::Filled) {
    if (image.fillAmount <= 0) return;
    if (image.fillMethod == FillMethod::Radial360) {
      // A radial fill keeps the full rectangle and leaves the cut to the shader.
      q.radialFill = image.fillAmount;
      q.fillOrigin = image.fillOrigin;
      q.clockwise = image.fillClockwise;
    } else {
      // Only the drawn part shrinks; `shape` stays whole, so rounded corners and circles keep
      // their outline where they are cut.
      q.rect = image.FilledScreenRect();
    }
  }
  // Checked after the fill, which can leave a rectangle with no area.
  if (!HasArea(q.rect) || q.color.a <= 0) return;
  m_quads.push_back(q);
}

bool UiDrawList::AddLabel(const Text& text, GlyphAtlas& atlas) {
  if (text.text.empty()) return true;
  const Color drawColor = text.DrawColor();
  if (drawColor.a <= 0) return true;
  std::vector<TextRun> runs;
  if (auto* rich = dynamic_cast<const RichText*>(&text)) {
    runs = rich->Runs();
    // Tags set colours of their own; the canvas groups' fade still reaches them.
    const float fade = CanvasGroup::AlphaAt(*text.GetGameObject());
    for (TextRun& r : runs) r.color.a *= fade;
  } else {
    runs.push_back({text.text, drawColor, false, text.fontSize});
  }
  return AddText(runs, PixelsPerUnit(*text.GetGameObject()), text.ScreenRect(), text.alignment, atlas, text.Id());
}

bool UiDrawList::AddText(const std::vector<TextRun>& runs, float pixelsPerUnit, Rect box, TextAlignment alignment,
                         GlyphAtlas& atlas, ObjectId source) {
  const TextBlock block = TextLayout::Lay(runs, pixelsPerUnit, box, alignment, FontSet::Default());
  bool fits = true;
  for (const LaidGlyph& g : block.glyphs) {
    if (g.color.a <= 0 || g.codepoint == ' ' || g.codepoint == '\t' || g.codepoint == '\n') continue;
    const GlyphAtlas::Glyph* glyph = atlas.Get(*g.font, g.codepoint, g.pixelSize);
    if (!glyph) {
      fits = false;
      continue;
    }
    if (glyph->width == 0) continue;
    UiQuad q;
    q.kind = UiShape::Glyph;
    // Whole pixels: a glyph's coverage was rasterised on the pixel grid and blurs when drawn between.
    const float penX = std::round(g.pen.x);
    // offsetY runs downward from the baseline to the glyph's top while the screen's y runs up: pen
    // y 100, offsetY -10 and height 12 give a quad from 98 to 110.
    q.rect.min = {penX + glyph->offsetX, g.pen.y - glyph->offsetY - glyph->height};
    q.rect.max = {q.rect.min.x + static_cast<float>(glyph->width), g.pen.y - glyph->offsetY};
    q.shape = q.rect;
    q.color = g.color;
    q.uvMin = glyph->uvMin;
    q.uvMax = glyph->uvMax;
    q.source = source;
    m_quads.push_back(q);
  }
  return fits;
}

bool UiDrawList::AddDropdownList(const Dropdown& d, GlyphAtlas& atlas) {
  const Image* face = d.GetGameObject()->GetComponent<Image>();
  const Color rowColor = face ? face->color : Color{1, 1, 1, 1};
  const Text* caption = d.captionText.Get();
  const Color textColor = caption ? caption->color : Color{0.1f, 0.1f, 0.1f, 1};
  const int fontSize = caption ? caption->fontSize : 24;
  // The face and caption colours are read as plain fields, so the canvas groups' fade is
  // multiplied in by hand for both rows and text.
  const float fade = CanvasGroup::AlphaAt(*d.GetGameObject());
  const float scale = PixelsPerUnit(*d.GetGameObject());
  bool fits = true;
  for (int i = 0; i < static_cast<int>(d.options.size()); ++i) {
    const Rect row = d.OptionScreenRect(i);
    Color c = i == d.value ? Multiply(rowColor, d.pressedColor) : rowColor;
    c.a *= fade;
    AddRect(row, c);
    Rect inset = row;
    // Ten canvas units of margin on each side, 20 pixels at scale 2; the text also wraps within
    // this narrower width.
    inset.min.x += 10 * scale;
    inset.max.x -= 10 * scale;
    Color t = textColor;
    t.a *= fade;
    fits = AddText({{d.options[static_cast<std::size_t>(i)], t, false, fontSize}}, scale, inset,
                   TextAlignment::MiddleLeft, atlas, d.Id()) && fits;
  }
  return fits;
}

}  // namespace engine
