/*
 * Turns styled runs into positioned glyphs. Lay decodes the runs into items that carry their own
 * font, size, colour and advance, adds kerning, lets BreakLines cut them into lines, and then sets
 * pens from the top line down. The order matters: kerning changes the widths that decide the
 * breaks, and the block's height must be known before the first baseline can be placed.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"

namespace engine {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

struct Item {
  std::uint32_t codepoint;
  const Font* font;
  int size;
  Color color;
  float advance = 0;  ///< including the kerning towards the next item of the same style
};

bool IsSpace(std::uint32_t c) { return c == ' ' || c == '\t'; }

struct Line {
  std::vector<Item> items;
  float width = 0;  ///< without trailing spaces
  float ascent = 0, descent = 0, gap = 0;
  // Descent is negative below the baseline, hence the subtraction: ascent 20, descent -5 and gap 2
  // make a height of 27.
  float Height() const { return ascent - descent + gap; }
};

float Measure(const std::vector<Item>& items, std::size_t from, std::size_t to) {
  float w = 0;
  for (std::size_t i = from; i < to; ++i) w += items[i].advance;
  return w;
}

// Cuts the items into lines; `limit` <= 0 never wraps.
std::vector<Line> BreakLines(const std::vector<Item>& items, float limit) {
  // Starts with one line, so even empty text has a line with a height.
  std::vector<Line> lines(1);
  float pendingSpace = 0;  // spaces after the last word of the current line
  std::size_t i = 0;
  while (i < items.size()) {
    const std::uint32_t c = items[i].codepoint;
    if (c == '\n') {
      lines.emplace_back();
      pendingSpace = 0;
      ++i;
      continue;
    }
    if (IsSpace(c)) {
      // Spaces join the line at once but count towards its width only when a word follows.
      lines.back().items.push_back(items[i]);
      pendingSpace += items[i].advance;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < items.size() && items[end].codepoint != '\n' && !IsSpace(items[end].codepoint)) ++end;
    const float word = Measure(items, i, end);
    Line* line = &lines.back();
    // With limit 100, width 60, a space of 5 and a word of 40, the sum 105 wraps, and the spaces
    // at the break are dropped. The width > 0 test keeps an overlong word from leaving an empty
    // line before it.
    if (limit > 0 && line->width > 0 && line->width + pendingSpace + word > limit) {
      while (!line->items.empty() && IsSpace(line->items.back().codepoint)) line->items.pop_back();
      lines.emplace_back();
      // The old pointer may dangle once the vector has grown.
      line = &lines.back();
      pendingSpace = 0;
    }
    line->width += pendingSpace + word;
    pendingSpace = 0;
    line->items.insert(line->items.end(), items.begin() + static_cast<std::ptrdiff_t>(i),
                       items.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
  return lines;
}

// Alignments count row by row, three to a row: value 5 is column 2 (right), row 1 (middle).
int Column(TextAlignment a) { return static_cast<int>(a) % 3; }
int Row(TextAlignment a) { return static_cast<int>(a) / 3; }

}  // namespace

std::vector<std::uint32_t> TextLayout::DecodeUtf8(std::string_view s) {
  std::vector<std::uint32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits: E2 82 AC starts as 2, then becomes 0x82 and 0x20AC.
    std::uint32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((n >> 6) != 0x2) {
        ok = false;
        break;
      }
      c = (c << 6) | (n & 0x3F);
    }
    const std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past U+10FFFF. Only the lead byte is skipped,
    // so C3 followed by 'a' gives U+FFFD and then 'a'.
    if (!ok || c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

TextBlock TextLayout::Lay(const std::vector<TextRun>& runs, float pixelsPerUnit, Rect box, TextAlignment alignment,
                          const FontSet& fonts) {
  TextBlock block;
  std::vector<Item> items;
  int baseSize = GlyphAtlas::kMinPixelSize;
  const Font* baseFont = fonts.Get(false);
  if (!baseFont) return block;
  for (const TextRun& run : runs) {
    const Font* font = fonts.Get(run.bold);
    const int size = std::clamp(static_cast<int>(std::lround(run.fontSize * pixelsPerUnit)), GlyphAtlas::kMinPixelSize,
                                GlyphAtlas::kMaxPixelSize);
    // An empty line has no items to measure, so it takes the regular font at the first run's size.
    if (&run == &runs.front()) baseSize = size;
    for (std::uint32_t c : DecodeUtf8(run.text)) {
      if (c == '\r') continue;
      items.push_back({c, font, size, run.color, c == '\n' ? 0.0f : font->Advance(c, static_cast<float>(size))});
    }
  }
  for (std::size_t i = 0; i + 1 < items.size(); ++i)
    if (items[i].font == items[i + 1].font && items[i].size == items[i + 1].size)
      items[i].advance += items[i].font->Kerning(items[i].codepoint, items[i + 1].codepoint, static_cast<float>(items[i].size));

  std::vector<Line> lines = BreakLines(items, box.Width());
  for (Line& line : lines) {
    Font::VerticalMetrics m = baseFont->Metrics(static_cast<float>(baseSize));
    // Lines with items start from nothing, so a line of small text is not made as tall as the base
    // size.
    if (!line.items.empty()) m = {};
    for (const Item& it : line.items) {
      const Font::VerticalMetrics im = it.font->Metrics(static_cast<float>(it.size));
      m.ascent = std::max(m.ascent, im.ascent);
      m.descent = std::min(m.descent, im.descent);
      m.lineGap = std::max(m.lineGap, im.lineGap);
    }
    line.ascent = m.ascent;
    line.descent = m.descent;
    line.gap = m.lineGap;
    block.height += line.Height();
  }

  const int row = Row(alignment);
  float top = row == 0 ? box.max.y : row == 1 ? box.Center().y + block.height / 2 : box.min.y + block.height;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    // Only the baseline is rounded, not `top`, so rounding errors do not add up over the lines.
    const float baseline = std::round(top - line.ascent);
    const int column = Column(alignment);
    float x = column == 0 ? box.min.x : column == 1 ? box.min.x + (box.Width() - line.width) / 2 : box.max.x - line.width;
    x = std::round(x);
    for (const Item& it : line.items) {
      block.glyphs.push_back({it.codepoint, it.font, it.size, {x, baseline}, it.color, static_cast<int>(l)});
      x += it.advance;
    }
    block.lineWidths.push_back(line.width);
    top -= line.Height();
  }
  return block;
}

}  // namespace engine
