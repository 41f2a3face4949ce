/*
 * Describes the label to the reflection registry: first the alignment enum, then the component
 * with its fields and setters on top of those of Graphic.
 */
#include "engine/ui/Text.h"

#include "engine/reflect/Registry.h"

namespace engine {

void Text::Register(reflect::Registry& r) {
  // Each enumerator is paired with a string here, so an alignment added to the enum also needs a
  // line in this list to have a name.
  r.Enum<TextAlignment>("engine::TextAlignment")
      .Value("UpperLeft", TextAlignment::UpperLeft)
      .Value("UpperCenter", TextAlignment::UpperCenter)
      .Value("UpperRight", TextAlignment::UpperRight)
      .Value("MiddleLeft", TextAlignment::MiddleLeft)
      .Value("MiddleCenter", TextAlignment::MiddleCenter)
      .Value("MiddleRight", TextAlignment::MiddleRight)
      .Value("LowerLeft", TextAlignment::LowerLeft)
      .Value("LowerCenter", TextAlignment::LowerCenter)
      .Value("LowerRight", TextAlignment::LowerRight);
  r.Component<Text>("engine::Text")
      .Base<Graphic>()
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Method("SetText", &Text::SetText)
      .Method("SetFontSize", &Text::SetFontSize);
}

}  // namespace engine
