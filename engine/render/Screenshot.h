#pragma once
// Pictures of the screen as PNG files.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Screenshot {
 public:
  /// Writes `width` x `height` RGBA pixels whose rows run bottom first (as GL reads them) to a PNG at
  /// `path`, opaque. The file appears whole or not at all (written beside it, then renamed). False with
  /// the reason in `error`.
  static bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp,
                       std::string& error);
};

}  // namespace engine
