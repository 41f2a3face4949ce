#pragma once
// A label: text (UTF-8) in its rectangle, in its colour, at a whole-number font size.

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
 public:
  std::string text;
  /// Pixels in canvas units.
  int fontSize = 24;
  TextAlignment alignment = TextAlignment::UpperLeft;

  void SetText(std::string value) { text = std::move(value); }
  void SetFontSize(int size) { fontSize = size; }

  static void Register(reflect::Registry& r);
};

}  // namespace engine
