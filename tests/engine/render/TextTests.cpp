// Text: UTF-8, line breaking and alignment in the label's rectangle with DejaVu Sans, and the glyph atlas.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextLayout.h"

using namespace engine;

namespace {

const Color kWhite{1, 1, 1, 1};

// One white run in the regular face; the third field picks bold.
std::vector<TextRun> Plain(std::string text, int size = 20) { return {{std::move(text), kWhite, false, size}}; }

// The glyphs of each line, as text.
std::vector<std::string> Lines(const TextBlock& block) {
  // Sized by lineWidths and not by the glyphs, so a line without glyphs still shows up as an empty
  // string. Code points are narrowed to char, so this suits ASCII text only.
  std::vector<std::string> lines(block.lineWidths.size());
  for (const LaidGlyph& g : block.glyphs) lines[static_cast<std::size_t>(g.line)] += static_cast<char>(g.codepoint);
  return lines;
}

// Takes the first glyph in block order that belongs to the line, or -1 when the line has none.
float LineStart(const TextBlock& block, int line) {
  for (const LaidGlyph& g : block.glyphs)
    if (g.line == line) return g.pen.x;
  return -1;
}

TEST(TextUtf8, DecodesAndReplacesMalformedBytes) {
  using V = std::vector<std::uint32_t>;
  // The two bytes C3 A9 carry the bits 00011 and 101001, which make 0xE9. In the malformed cases
  // each bad byte becomes one U+FFFD, so the three-byte surrogate gives three of them, and
  // decoding picks up again at the next good byte, as the 'z' after FF shows.
  const std::pair<std::string, V> cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xC3", {0xFFFD}},                       // cut short
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},           // overlong
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
      {"a\xFFz", {'a', 0xFFFD, 'z'}},
  };
  for (const auto& [text, codepoints] : cases) EXPECT_EQ(TextLayout::DecodeUtf8(text), codepoints) << text;
}

TEST(TextLayoutTest, LongTextBreaksAtSpacesWithinTheWidthAndAtNewlines) {
  const FontSet& fonts = FontSet::Default();
  ASSERT_NE(fonts.Get(false), nullptr) << "DejaVu Sans (fonts-dejavu-core) is needed";
  const Rect box{{0, 0}, {200, 300}};
  const TextBlock block = TextLayout::Lay(Plain("the quick brown fox jumps over the lazy dog\nend"), 1, box,
                                          TextAlignment::UpperLeft, fonts);
  const auto lines = Lines(block);
  // The newline accounts for one break, so three lines mean the first sentence was wrapped at
  // least once. The exact count is left open because it depends on the font's widths.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back(), "end") << "a newline starts a line";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(block.lineWidths[i], 200) << lines[i];
    EXPECT_NE(lines[i].back(), ' ') << "no line ends in the space it broke at";
  }
  // Joining with a space puts back the one dropped at each break, so the phrase is found wherever
  // the lines were split.
  std::string joined;
  for (const auto& l : lines) joined += l + " ";
  EXPECT_NE(joined.find("the quick brown fox"), std::string::npos) << "words stay whole and in order";
  // A word wider than the box stays whole on its own line.
  const TextBlock narrow = TextLayout::Lay(Plain("a unbreakable b"), 1, {{0, 0}, {40, 100}}, TextAlignment::UpperLeft, fonts);
  // The long word may run past the 40 pixel box but is not cut, and its neighbours are pushed to
  // lines of their own.
  EXPECT_EQ(Lines(narrow), (std::vector<std::string>{"a", "unbreakable", "b"}));
}

TEST(TextLayoutTest, AlignmentPlacesTheLinesAndTheBlockInTheRectangle) {
  const FontSet& fonts = FontSet::Default();
  const Rect box{{100, 100}, {500, 300}};
  struct Case {
    TextAlignment alignment;
    float expectedStart;  ///< where the line "Hi" starts, given its width w
    int row;              ///< 0 top, 1 middle, 2 bottom
  };
  // The width of "Hi" is measured first, so the expected starts follow the font in use. The box
  // runs from x = 100 to 500 with its centre at 300: centred text starts at 300 - w / 2,
  // right-aligned text at 500 - w.
  const TextBlock probe = TextLayout::Lay(Plain("Hi", 30), 1, box, TextAlignment::UpperLeft, fonts);
  const float w = probe.lineWidths[0];
  const Case cases[] = {
      {TextAlignment::UpperLeft, 100, 0},          {TextAlignment::UpperCenter, 300 - w / 2, 0},
      {TextAlignment::MiddleRight, 500 - w, 1},    {TextAlignment::LowerCenter, 300 - w / 2, 2},
  };
  for (const Case& c : cases) {
    const TextBlock b = TextLayout::Lay(Plain("Hi", 30), 1, box, c.alignment, fonts);
    EXPECT_NEAR(LineStart(b, 0), c.expectedStart, 1.0f) << static_cast<int>(c.alignment);
    const float baseline = b.glyphs[0].pen.y;
    const Font::VerticalMetrics m = fonts.Get(false)->Metrics(30);
    // With y pointing up, the ascent is added to reach the top, and the descent is a negative
    // offset that leads below the baseline. The line gap counts as part of the block's bottom.
    const float top = baseline + m.ascent, bottom = baseline + m.descent - m.lineGap;
    // Distances from the box's top (300), middle (200) and bottom (100); the case's row picks the
    // one that must be zero.
    const float offBy[] = {top - 300, (top + bottom) / 2 - 200, bottom - 100};
    EXPECT_NEAR(offBy[c.row], 0, 1.0f) << "the block's top, middle or bottom on the box's";
  }
}

// Glyphs 0 and 1 come from the first run, 2 and 3 from the second. A canvas scale of 1.5 turns
// sizes 20 and 40 into 30 and 60 pixels, and the box is wide enough to keep both runs on one line,
// where they must share a baseline.
TEST(TextLayoutTest, RunsKeepTheirStyleAndSizesScaleWithTheCanvas) {
  const FontSet& fonts = FontSet::Default();
  const std::vector<TextRun> runs = {{"ab", kWhite, false, 20}, {"cd", {1, 0, 0, 1}, true, 40}};
  const TextBlock b = TextLayout::Lay(runs, 1.5f, {{0, 0}, {1000, 200}}, TextAlignment::UpperLeft, fonts);
  ASSERT_EQ(b.glyphs.size(), 4u);
  EXPECT_EQ(b.glyphs[0].pixelSize, 30);
  EXPECT_EQ(b.glyphs[3].pixelSize, 60);
  EXPECT_EQ(b.glyphs[3].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(b.glyphs[2].font, fonts.Get(true));
  EXPECT_NE(fonts.Get(true), fonts.Get(false)) << "bold has a face of its own";
  EXPECT_EQ(b.glyphs[0].pen.y, b.glyphs[3].pen.y) << "one baseline for the line";
  EXPECT_LT(b.glyphs[0].pen.x, b.glyphs[1].pen.x);
}

TEST(GlyphAtlasTest, KeepsEachGlyphOnceAndSaysWhenItIsFull) {
  const Font& font = *FontSet::Default().Get(false);
  GlyphAtlas atlas(64, 64);
  const GlyphAtlas::Glyph* a = atlas.Get(font, 'A', 20);
  ASSERT_NE(a, nullptr);
  EXPECT_GT(a->width, 0);
  const std::uint64_t version = atlas.Version();
  // The same pointer comes back, so the second request found the stored entry instead of drawing
  // the letter again.
  EXPECT_EQ(atlas.Get(font, 'A', 20), a);
  EXPECT_EQ(atlas.Version(), version) << "a glyph already there changes nothing";
  // A blank glyph is a real entry of width 0, not null, so callers can tell it from a glyph that
  // found no room.
  const GlyphAtlas::Glyph* space = atlas.Get(font, ' ', 20);
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->width, 0) << "blank glyphs take no room";
  // Coverage lands inside the glyph's own rectangle.
  const int x0 = static_cast<int>(a->uvMin.x * 64), y0 = static_cast<int>(a->uvMin.y * 64);
  int inked = 0;
  for (int y = y0; y < y0 + a->height; ++y)
    for (int x = x0; x < x0 + a->width; ++x) inked += atlas.Pixels()[static_cast<std::size_t>(y * 64 + x)] > 128;
  EXPECT_GT(inked, 20);

  int added = 0;
  // Get returns null once a glyph does not fit, which ends the loop early; reaching 26 would mean
  // the whole alphabet went in.
  for (std::uint32_t c = 'a'; c <= 'z' && atlas.Get(font, c, 40); ++c) ++added;
  EXPECT_LT(added, 26) << "a 64 x 64 atlas cannot hold the alphabet at 40 px";
  atlas.Clear();
  EXPECT_EQ(atlas.GlyphCount(), 0u);
  EXPECT_NE(atlas.Get(font, 'z', 40), nullptr) << "room again after clearing";
  // Sizes beyond the largest are drawn at the largest.
  GlyphAtlas big(512, 512);
  // The size is limited before the lookup, so both requests reach the very same entry and not just
  // two of equal size.
  const GlyphAtlas::Glyph* huge = big.Get(font, 'B', 100000);
  ASSERT_NE(huge, nullptr);
  EXPECT_EQ(huge, big.Get(font, 'B', GlyphAtlas::kMaxPixelSize));
}

}  // namespace
