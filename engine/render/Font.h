#pragma once
// A TrueType face read with stb_truetype: metrics, advances, kerning and glyph bitmaps at a pixel size.
// Sizes are in pixels per em. The interface draws with DejaVu Sans (Debian's fonts-dejavu-core).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Font {
 public:
  struct VerticalMetrics {
    float ascent = 0;   ///< pixels above the baseline
    float descent = 0;  ///< pixels below it (negative)
    float lineGap = 0;
    float LineHeight() const { return ascent - descent + lineGap; }
  };
  struct Bitmap {
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0;  ///< of the top-left pixel from the pen position, y down
    std::vector<std::uint8_t> pixels;  ///< coverage 0..255, rows top first
  };

  /// Reads a .ttf file; nullptr with the reason (naming the file) in `error`.
  static std::unique_ptr<Font> Load(const std::string& path, std::string& error);
  ~Font();

  VerticalMetrics Metrics(float pixelSize) const;
  /// Horizontal advance of `codepoint` in pixels.
  float Advance(std::uint32_t codepoint, float pixelSize) const;
  /// Kerning adjustment between two codepoints in pixels (usually negative or 0).
  float Kerning(std::uint32_t left, std::uint32_t right, float pixelSize) const;
  /// The coverage bitmap of `codepoint` (empty for spaces).
  Bitmap Rasterise(std::uint32_t codepoint, float pixelSize) const;
  /// Whether the face has a glyph of its own for `codepoint`.
  bool HasGlyph(std::uint32_t codepoint) const;

 private:
  Font() = default;
  float Scale(float pixelSize) const;
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

/// The faces of the interface's text, read once per run: DejaVu Sans and DejaVu Sans Bold.
class FontSet {
 public:
  static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  /// Loads both faces; a face that cannot be read is logged once and text in it is not drawn (a
  /// missing bold face falls back to the regular one).
  static FontSet& Default();

  /// nullptr when no face could be read.
  const Font* Get(bool bold) const;

 private:
  std::unique_ptr<Font> m_regular;
  std::unique_ptr<Font> m_bold;
};

}  // namespace engine
