/*
 * Looks a sound up by content name and builds an in-memory clip from whichever of its two file
 * forms exists. The registered asset kind hands Assets a loader that runs this same lookup. Each
 * failure is reported to the caller's context and ends in a null result, so callers need only test
 * the pointer.
 */
#include "engine/audio/AudioClip.h"

#include <cassert>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/ClipSynthesis.h"
#include "engine/audio/WavFile.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : m_name(std::move(name)), m_samples(std::move(samples)), m_channels(channels), m_frequency(frequency) {
  assert(channels >= 1 && frequency > 0);
  // Integer division drops a trailing partial frame: 5 samples in 2 channels become 5 / 2 * 2 = 4.
  // Readers can then index every channel of every frame.
  m_samples.resize(m_samples.size() / channels * channels);  // whole frames only
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& name, reflect::LoadContext& outer) {
  std::string why;
  const auto jsonPath = Content::JsonPath("sounds", name, &why);
  if (!jsonPath) {
    outer.Error("", why);
    return nullptr;
  }
  const std::string wavPath = Content::Root() + "/sounds/" + name + ".wav";
  std::error_code ec;
  const bool hasJson = std::filesystem::is_regular_file(*jsonPath, ec);
  const bool hasWav = std::filesystem::is_regular_file(wavPath, ec);
  // Two files under one name are refused rather than ranked, so neither silently hides the other.
  if (hasJson && hasWav) {
    outer.Error("", "sound '" + name + "' is both " + *jsonPath + " and " + wavPath + "; keep one");
    return nullptr;
  }
  if (hasJson) {
    // Errors in the description collect in a context made for this file, then reach the caller as
    // formatted text before the null return.
    reflect::LoadContext ctx(*jsonPath);
    auto json = Content::ReadJson(*jsonPath, ctx);
    std::optional<std::vector<float>> samples;
    if (json) samples = ClipSynthesis::Synthesize(*json, ctx);
    for (const auto& e : ctx.Errors()) outer.Error("", e.Format());
    if (!samples) return nullptr;
    return std::make_shared<AudioClip>(name, std::move(*samples), 1, ClipSynthesis::kSampleRate);
  }
  if (hasWav) {
    std::ifstream in(wavPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    auto wav = in ? WavFile::Decode(bytes.str(), error) : std::nullopt;
    // The decoder is skipped when the file did not open, so the reason is supplied here.
    if (!in) error = "cannot read the file";
    if (!wav) {
      outer.Error("", wavPath + ": " + error);
      return nullptr;
    }
    return std::make_shared<AudioClip>(name, std::move(wav->samples), wav->channels, wav->frequency);
  }
  outer.Error("", "no sound '" + name + "': neither " + *jsonPath + " nor " + wavPath + " exists");
  return nullptr;
}

void AudioClip::RegisterKind() {
  Assets::RegisterKind(kAssetKind, [](const std::string& name, reflect::LoadContext& ctx) -> std::shared_ptr<Asset> {
    return Load(name, ctx);
  });
}

}  // namespace engine
