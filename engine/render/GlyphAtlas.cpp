/*
 * Caches rasterised glyphs and copies their coverage into one shared image. On a miss Get asks the
 * Font for a bitmap, has Place reserve a rectangle and records its texture coordinates. The
 * pointers it returns stay valid until Clear.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>

#include "engine/render/Font.h"

namespace engine {
namespace {
// Blank texels between glyphs, so that linear sampling at a glyph's edge never picks up its neighbour.
constexpr int kPadding = 1;
}  // namespace

GlyphAtlas::GlyphAtlas(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

void GlyphAtlas::Clear() {
  m_glyphs.clear();
  std::fill(m_pixels.begin(), m_pixels.end(), 0);
  m_shelfX = m_shelfY = m_shelfHeight = 0;
  ++m_version;
}

// Fills a shelf from left to right and starts the next one below the tallest glyph so far. In an
// empty atlas a 10 by 12 glyph lands at (1, 1); the next one starts at x = 12, and the shelf is 13
// high.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
  if (w + kPadding > m_width || h + kPadding > m_height) return false;
  if (m_shelfX + w + kPadding > m_width) {
    m_shelfY += m_shelfHeight;
    m_shelfX = 0;
    m_shelfHeight = 0;
  }
  if (m_shelfY + h + kPadding > m_height) return false;
  x = m_shelfX + kPadding;
  y = m_shelfY + kPadding;
  m_shelfX += w + kPadding;
  m_shelfHeight = std::max(m_shelfHeight, h + kPadding);
  return true;
}

const GlyphAtlas::Glyph* GlyphAtlas::Get(const Font& font, std::uint32_t codepoint, int pixelSize) {
  // Clamping comes before the key is made, so sizes 256 and 300 share one entry.
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const auto key = std::make_tuple(&font, codepoint, pixelSize);
  if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return &it->second;

  Font::Bitmap bitmap = font.Rasterise(codepoint, static_cast<float>(pixelSize));
  Glyph g;
  g.width = bitmap.width;
  g.height = bitmap.height;
  g.offsetX = bitmap.offsetX;
  g.offsetY = bitmap.offsetY;
  if (g.width > 0) {
    int x = 0, y = 0;
    if (!Place(g.width, g.height, x, y)) return nullptr;
    for (int row = 0; row < g.height; ++row)
      std::copy_n(bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(row) * g.width, g.width,
                  m_pixels.begin() + static_cast<std::ptrdiff_t>(y + row) * m_width + x);
    g.uvMin = {static_cast<float>(x) / m_width, static_cast<float>(y) / m_height};
    g.uvMax = {static_cast<float>(x + g.width) / m_width, static_cast<float>(y + g.height) / m_height};
    ++m_version;
  }
  // Blank glyphs are stored too, so a space is rasterised once and takes no room in the image.
  return &m_glyphs.emplace(key, g).first->second;
}

}  // namespace engine
