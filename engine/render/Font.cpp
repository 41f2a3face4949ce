/*
 * Loads TrueType files through stb_truetype and turns code points into measurements and coverage
 * bitmaps at a given pixel size. A Font comes only from a successful Load, so the other methods
 * rely on an initialised `info`. They share Scale to convert font units to pixels, which keeps
 * layout and drawn glyphs in step. FontSet loads a regular and a bold face once and chooses
 * between them.
 */
#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {

struct Font::Impl {
  // stb_truetype keeps a pointer into these bytes rather than a copy, so they must stay alive and
  // unmoved as long as `info` is used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

// Defined here because Impl is complete at this point and can be deleted.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the font file " + path + " (install fonts-dejavu-core)";
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  font->m_impl = std::make_unique<Impl>();
  font->m_impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const auto& data = font->m_impl->data;
  // An empty file takes the failure path without its buffer being handed to the library.
  const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font->m_impl->info, data.data(), offset)) {
    error = "the font file " + path + " is not a TrueType font";
    return nullptr;
  }
  return font;
}

// The size is that of the em square, not of ascent to descent: with 2048 units per em, 16 pixels
// give 1/128.
float Font::Scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&m_impl->info, pixelSize); }

Font::VerticalMetrics Font::Metrics(float pixelSize) const {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&m_impl->info, &ascent, &descent, &gap);
  const float s = Scale(pixelSize);
  // Descent is normally negative, as it lies below the baseline.
  return {ascent * s, descent * s, gap * s};
}

float Font::Advance(std::uint32_t codepoint, float pixelSize) const {
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&m_impl->info, static_cast<int>(codepoint), &advance, &bearing);
  return advance * Scale(pixelSize);
}

float Font::Kerning(std::uint32_t left, std::uint32_t right, float pixelSize) const {
  return stbtt_GetCodepointKernAdvance(&m_impl->info, static_cast<int>(left), static_cast<int>(right)) * Scale(pixelSize);
}

bool Font::HasGlyph(std::uint32_t codepoint) const {
  // Glyph index 0 stands for a missing glyph.
  return stbtt_FindGlyphIndex(&m_impl->info, static_cast<int>(codepoint)) != 0;
}

Font::Bitmap Font::Rasterise(std::uint32_t codepoint, float pixelSize) const {
  Bitmap b;
  const float s = Scale(pixelSize);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The box is relative to the pen position on the baseline with y pointing down: x 1 to 9 and y
  // -12 to 0 give 8 by 12 pixels at offset (1, -12).
  stbtt_GetCodepointBitmapBox(&m_impl->info, static_cast<int>(codepoint), s, s, &x0, &y0, &x1, &y1);
  b.width = x1 - x0;
  b.height = y1 - y0;
  b.offsetX = x0;
  b.offsetY = y0;
  // Glyphs without an outline, such as a space, return here with no pixels; their width still
  // comes from Advance.
  if (b.width <= 0 || b.height <= 0) {
    b.width = b.height = 0;
    return b;
  }
  b.pixels.assign(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height), 0);
  // The second width is the row stride: rows are packed without padding.
  stbtt_MakeCodepointBitmap(&m_impl->info, b.pixels.data(), b.width, b.height, b.width, s, s, static_cast<int>(codepoint));
  return b;
}

FontSet& FontSet::Default() {
  static FontSet set = [] {
    FontSet s;
    std::string error;
    s.m_regular = Font::Load(kRegularPath, error);
    if (!s.m_regular) Log::Error("text: " + error + "; text is not drawn");
    error.clear();
    s.m_bold = Font::Load(kBoldPath, error);
    // When both faces fail only the error above is logged, since there is no regular face to fall
    // back to.
    if (!s.m_bold && s.m_regular) Log::Warning("text: " + error + "; bold text uses the regular face");
    return s;
  }();
  return set;
}

const Font* FontSet::Get(bool bold) const {
  if (bold && m_bold) return m_bold.get();
  // Null when the regular face did not load, so callers must check.
  return m_regular.get();
}

}  // namespace engine
