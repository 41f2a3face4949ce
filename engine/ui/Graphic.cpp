/*
 * Gives a drawn element its screen rectangle, hit test and final colour, reading placement from
 * the RectTransform beside it and tint and fading from its selectable and canvas groups.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

RectTransform* Graphic::GetRectTransform() const { return GetGameObject()->GetComponent<RectTransform>(); }

Rect Graphic::ScreenRect() const {
  RectTransform* rt = GetRectTransform();
  return rt ? rt->ScreenRect() : Rect{{0, 0}, {-1, -1}};
}

bool Graphic::ContainsScreenPoint(Vec2 screenPoint) const { return ScreenRect().Contains(screenPoint); }

Color Graphic::DrawColor() const {
  Color c = color;
  // The tint applies while the selectable still names this graphic as its target; a leftover link
  // is ignored.
  if (const Selectable* s = m_tintSource.Get(); s && s->targetGraphic == this) {
    const Color tint = s->CurrentTint();
    c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
  }
  // Group alpha multiplies: 0.5 here under 0.5 from the groups draws at 0.25.
  c.a *= CanvasGroup::AlphaAt(*GetGameObject());
  return c;
}

void Graphic::Register(reflect::Registry& r) {
  r.AbstractComponent<Graphic>("engine::Graphic")
      .Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Method("SetColor", &Graphic::SetColor);
}

}  // namespace engine
