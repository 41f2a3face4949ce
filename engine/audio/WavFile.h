#pragma once
// Reads RIFF/WAVE files: PCM with 8, 16, 24 or 32 bits, 32-bit float, plain or extensible headers. Every
// size and offset is checked against the data, so a damaged file gives an error, never a bad read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct WavData {
  std::vector<float> samples;  ///< interleaved, in [-1, 1]
  int channels = 0;
  int frequency = 0;
};

class WavFile {
 public:
  static constexpr std::size_t kMaxBytes = 64u << 20;

  /// Decodes `bytes`; on failure returns nullopt and says why in `error`.
  static std::optional<WavData> Decode(std::string_view bytes, std::string& error);
};

}  // namespace engine
