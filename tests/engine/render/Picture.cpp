/*
 * Loads an image file into 8-bit RGBA and answers questions about its colours. Load keeps the rows
 * top first, and At alone turns a bottom-left point into an index, so Count goes through At while
 * DistinctColours, which needs no position, walks the bytes directly.
 */
#include "Picture.h"

#include <stb_image.h>

#include <cstdlib>
#include <set>

namespace oaktest {

Picture Picture::Load(const std::string& path) {
  Picture p;
  int channels = 0;
  // The final 4 makes stb_image deliver four channels whatever the file holds, which the size and
  // index sums below rely on.
  unsigned char* data = stbi_load(path.c_str(), &p.m_width, &p.m_height, &channels, 4);
  if (!data) {
    p.m_width = p.m_height = 0;
    return p;
  }
  p.m_rgba.assign(data, data + static_cast<std::size_t>(p.m_width) * static_cast<std::size_t>(p.m_height) * 4);
  stbi_image_free(data);
  return p;
}

Rgb Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {-1, -1, -1};
  // Row 0 on screen is the last row stored: with a height of 2, y = 0 reads stored row 1.
  const std::size_t i = (static_cast<std::size_t>(m_height - 1 - y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4;
  return {m_rgba[i], m_rgba[i + 1], m_rgba[i + 2]};
}

int Picture::Count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& match) const {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (At(x, y).r >= 0 && match(At(x, y))) ++n;
  return n;
}

int Picture::DistinctColours() const {
  std::set<int> seen;
  for (std::size_t i = 0; i + 3 < m_rgba.size(); i += 4)
    seen.insert(((m_rgba[i] >> 3) << 10) | ((m_rgba[i + 1] >> 3) << 5) | (m_rgba[i + 2] >> 3));
  return static_cast<int>(seen.size());
}

std::function<bool(Rgb)> Near(Rgb c, int tolerance) {
  return [c, tolerance](Rgb p) {
    return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance;
  };
}

}  // namespace oaktest
