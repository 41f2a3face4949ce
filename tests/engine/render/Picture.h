#pragma once
// Reading screenshots back for tests: a PNG as RGBA pixels, addressed in screen pixels with the origin at
// the bottom left (as the engine places things), and counts of pixels by colour in a region.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace oaktest {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

class Picture {
 public:
  /// Empty (width 0) when the file cannot be read as an image.
  static Picture Load(const std::string& path);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  /// Pixel at screen point (x, y), origin bottom left.
  Rgb At(int x, int y) const;
  /// Pixels in [x0, x1) x [y0, y1) (screen pixels, origin bottom left) for which `match` holds.
  int Count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& match) const;
  int CountAll(const std::function<bool(Rgb)>& match) const { return Count(0, 0, m_width, m_height, match); }
  /// Number of distinct colours after dropping the low 3 bits of each channel.
  int DistinctColours() const;

 private:
  int m_width = 0, m_height = 0;
  std::vector<std::uint8_t> m_rgba;  ///< rows top first, as in the file
};

/// Within `tolerance` of `colour` on every channel.
std::function<bool(Rgb)> Near(Rgb colour, int tolerance = 4);

}  // namespace oaktest
