#pragma once
// Glyph bitmaps packed into one coverage image (one byte a pixel) in rows of shelves, rasterised on
// first use per face, codepoint and whole pixel size. When the image is full, Get fails and the caller
// starts over with Clear (the interface lays out again). The GL side uploads the image when Version
// changes.

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Font;

class GlyphAtlas {
 public:
  /// Sizes outside this are drawn at the nearest end: a huge size must not fill the atlas with one glyph.
  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 256;

  struct Glyph {
    int width = 0, height = 0;     ///< pixels; 0 for blank glyphs (spaces)
    int offsetX = 0, offsetY = 0;  ///< top-left from the pen position, y down
    Vec2 uvMin{0}, uvMax{0};       ///< in the image, v down from the first row
  };

  explicit GlyphAtlas(int width = 1024, int height = 1024);

  /// The glyph of `codepoint` in `font` at `pixelSize` (clamped to the range above); nullptr when the
  /// image has no room left.
  const Glyph* Get(const Font& font, std::uint32_t codepoint, int pixelSize);
  /// Forgets every glyph.
  void Clear();

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const std::vector<std::uint8_t>& Pixels() const { return m_pixels; }
  /// Bumps whenever the image changes.
  std::uint64_t Version() const { return m_version; }
  std::size_t GlyphCount() const { return m_glyphs.size(); }

 private:
  bool Place(int w, int h, int& x, int& y);

  int m_width, m_height;
  std::vector<std::uint8_t> m_pixels;
  std::map<std::tuple<const Font*, std::uint32_t, int>, Glyph> m_glyphs;
  int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
  std::uint64_t m_version = 1;
};

}  // namespace engine
