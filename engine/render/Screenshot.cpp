/*
 * Checks a bottom-up RGBA buffer against its stated size, flips it into an opaque copy, and
 * encodes that copy beside the destination before renaming it into place. Each failure fills
 * `error` and returns false.
 */
#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
                          std::string& error) {
  // Multiplied as size_t, so large sizes do not overflow int; the row copies below rely on the
  // exact length.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    error = "no picture to write";
    return false;
  }
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> topDown(pixels.size());
  // PNG rows run top first: with height 3, output row 0 comes from input row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(topDown.data() + static_cast<std::size_t>(y) * row,
                pixels.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
  for (std::size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;

  const std::filesystem::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  const std::string temporary = path + ".part";
  if (!stbi_write_png(temporary.c_str(), width, height, 4, topDown.data(), static_cast<int>(row))) {
    error = "cannot write " + temporary + " (" + std::strerror(errno) + ")";
    std::filesystem::remove(temporary, ec);
    return false;
  }
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    // The message is built before the clean-up below, which overwrites `ec`.
    error = "cannot move " + temporary + " to " + path + " (" + ec.message() + ")";
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace engine
