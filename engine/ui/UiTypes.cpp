/*
 * Runs the registration of each interface type in one place, bases ahead of the types derived from
 * them: Graphic before Text, Text before RichText, Selectable before Slider.
 */
#include "engine/ui/UiTypes.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiTypes(reflect::Registry& r) {
  // Takes no registry, since an asset kind is registered with Assets.
  Sprite::RegisterKind();
  RectTransform::Register(r);
  Canvas::Register(r);
  CanvasGroup::Register(r);
  Graphic::Register(r);
  Image::Register(r);
  Text::Register(r);
  RichText::Register(r);
  Selectable::Register(r);
  Button::Register(r);
  Slider::Register(r);
  Dropdown::Register(r);
}

}  // namespace engine
