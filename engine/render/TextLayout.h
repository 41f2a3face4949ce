#pragma once
// Places the glyphs of a label in its rectangle: UTF-8 text in styled runs (face, size, colour), broken
// into lines at spaces where a word would pass the right edge and at '\n', each line aligned left,
// centred or right, and the block aligned top, middle or bottom. A word longer than the whole width
// stays on one line and runs over. Sizes are canvas units times `pixelsPerUnit`, rounded to whole pixels.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace engine {

class Font;
class FontSet;

struct LaidGlyph {
  std::uint32_t codepoint = 0;
  const Font* font = nullptr;
  int pixelSize = 0;
  Vec2 pen{0};  ///< the glyph's origin on its baseline, screen pixels (y up)
  Color color;
  int line = 0;
};

struct TextBlock {
  std::vector<LaidGlyph> glyphs;  ///< spaces included (they draw nothing)
  std::vector<float> lineWidths;  ///< pixels, trailing spaces left out
  float height = 0;               ///< pixels, every line
};

class TextLayout {
 public:
  static TextBlock Lay(const std::vector<TextRun>& runs, float pixelsPerUnit, Rect box, TextAlignment alignment,
                       const FontSet& fonts);
  /// UTF-8 to codepoints; a malformed byte becomes U+FFFD.
  static std::vector<std::uint32_t> DecodeUtf8(std::string_view text);
};

}  // namespace engine
