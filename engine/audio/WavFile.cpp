/*
 * Turns the bytes of a RIFF/WAVE file into interleaved float samples. Decode walks the chunk list,
 * has ReadFormat check the format chunk and remembers where the data chunk lies. It converts
 * samples only after the walk, so the two chunks may come in either order. The sample sizes and
 * channel counts that ReadFormat lets through are what allow the frame division and DecodeSample
 * to run without checks of their own.
 */
#include "engine/audio/WavFile.h"

#include <cstring>

namespace engine {
namespace {

// Builds the value from little-endian bytes, so the host's byte order and alignment do not matter.
// Each byte passes through uint8_t because a negative char would sign-extend over the higher bits.
// The caller must make sure that at + 3 lies inside b.
std::uint32_t U32(std::string_view b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t U16(std::string_view b, std::size_t at) {
  return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  int frequency = 0;
  int bits = 0;
};

bool ReadFormat(std::string_view chunk, Format& f, std::string& error) {
  if (chunk.size() < 16) {
    error = "the format chunk is too short";
    return false;
  }
  f.tag = U16(chunk, 0);
  f.channels = U16(chunk, 2);
  f.frequency = static_cast<int>(U32(chunk, 4));
  f.bits = U16(chunk, 14);
  if (f.tag == kFormatExtensible) {
    if (chunk.size() < 26) {
      error = "the extensible format chunk is too short";
      return false;
    }
    // The checks below then see the real format, 1 or 3, instead of the extensible marker.
    f.tag = U16(chunk, 24);  // first two bytes of the sub-format GUID
  }
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
    error = "unsupported sample format " + std::to_string(f.tag) + " (PCM or 32-bit float only)";
    return false;
  }
  if (f.channels < 1 || f.channels > 8) {
    error = "unsupported channel count " + std::to_string(f.channels);
    return false;
  }
  // A stored rate too large for int turns negative in the cast above, so the lower bound refuses
  // it too.
  if (f.frequency < 1000 || f.frequency > 384000) {
    error = "unsupported sample rate " + std::to_string(f.frequency);
    return false;
  }
  const bool pcmOk = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  if (!pcmOk && !(f.tag == kFormatFloat && f.bits == 32)) {
    error = "unsupported sample size of " + std::to_string(f.bits) + " bits";
    return false;
  }
  return true;
}

float DecodeSample(std::string_view d, std::size_t at, const Format& f) {
  if (f.tag == kFormatFloat) {
    const std::uint32_t bits = U32(d, at);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    // NaN fails both comparisons of the clamp below and would get through it.
    if (!(v == v)) return 0;  // NaN
    return v < -1 ? -1 : (v > 1 ? 1 : v);
  }
  switch (f.bits) {
    // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives about
    // 0.992.
    case 8: return (static_cast<int>(std::uint8_t(d[at])) - 128) / 128.0f;
    case 16: return static_cast<std::int16_t>(U16(d, at)) / 32768.0f;
    case 24: {
      std::int32_t v = std::int32_t(std::uint8_t(d[at])) | std::int32_t(std::uint8_t(d[at + 1])) << 8 |
                       std::int32_t(std::uint8_t(d[at + 2])) << 16;
      // Extends the sign of the 24-bit value: 0xFFFFFF is 16777215, less 16777216 gives -1.
      if (v & 0x800000) v -= 0x1000000;
      return v / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<std::int32_t>(U32(d, at)) / 2147483648.0);
  }
}

}  // namespace

std::optional<WavData> WavFile::Decode(std::string_view bytes, std::string& error) {
  if (bytes.size() > kMaxBytes) {
    error = "the file is larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
    return std::nullopt;
  }
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  Format format;
  bool haveFormat = false;
  std::string_view data;
  bool haveData = false;
  std::size_t at = 12;
  // Fewer than 8 bytes left cannot hold a chunk header, so such a tail is ignored. Unknown chunks
  // are skipped, and a repeated format or data chunk replaces the earlier one.
  while (at + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(at, 4);
    const std::uint64_t size = U32(bytes, at + 4);
    const std::size_t body = at + 8;
    // A data chunk cut short by a truncated file is read as far as it goes; any other overrun is damage.
    const std::size_t available = bytes.size() - body;
    if (size > available && id != "data") {
      error = "chunk '" + std::string(id) + "' runs past the end of the file";
      return std::nullopt;
    }
    const std::string_view chunk = bytes.substr(body, static_cast<std::size_t>(size < available ? size : available));
    if (id == "fmt ") {
      if (!ReadFormat(chunk, format, error)) return std::nullopt;
      haveFormat = true;
    } else if (id == "data") {
      data = chunk;
      haveData = true;
    }
    // A chunk of 5 bytes advances by 6. If the final pad byte is absent, this ends one past the
    // data and the loop condition stops the walk.
    at = body + chunk.size() + (chunk.size() & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat) {
    error = "no format chunk";
    return std::nullopt;
  }
  if (!haveData) {
    error = "no data chunk";
    return std::nullopt;
  }
  const std::size_t bytesPerFrame = static_cast<std::size_t>(format.bits / 8) * format.channels;
  // Rounds down, dropping an incomplete last frame: 10 bytes of 16-bit stereo at 4 bytes per frame
  // give 2 frames.
  const std::size_t frames = data.size() / bytesPerFrame;
  WavData out;
  out.channels = format.channels;
  out.frequency = format.frequency;
  out.samples.resize(frames * format.channels);
  const std::size_t bytesPerSample = static_cast<std::size_t>(format.bits / 8);
  for (std::size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = DecodeSample(data, i * bytesPerSample, format);
  return out;
}

}  // namespace engine
