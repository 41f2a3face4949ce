#pragma once
// A sound: float samples in [-1, 1], interleaved by channel, at a sample rate. Asset kind "clip":
// "clip:Name" loads content/sounds/Name.json (a synthesised sound, see ClipSynthesis.h) or
// content/sounds/Name.wav (PCM 8/16/24/32-bit or 32-bit float). Clips are shared and never change.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/LoadContext.h"
#include "engine/scene/Asset.h"

namespace engine {

class AudioClip final : public Asset {
 public:
  static constexpr const char* kAssetKind = "clip";

  /// `samples` interleaved by channel; `channels` >= 1 and `frequency` > 0 (asserted).
  AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

  const std::string& Name() const { return m_name; }
  const std::vector<float>& Samples() const { return m_samples; }
  int Channels() const { return m_channels; }
  /// Samples per second per channel.
  int Frequency() const { return m_frequency; }
  /// Samples per channel.
  std::size_t SampleFrames() const { return m_samples.size() / static_cast<std::size_t>(m_channels); }
  /// Seconds at pitch 1.
  double Length() const { return static_cast<double>(SampleFrames()) / m_frequency; }

  /// Loads a clip by content name (the .json or the .wav of content/sounds); errors go to `ctx`.
  static std::shared_ptr<AudioClip> Load(const std::string& name, reflect::LoadContext& ctx);
  /// Registers the "clip" asset kind.
  static void RegisterKind();

 private:
  std::string m_name;
  std::vector<float> m_samples;
  int m_channels;
  int m_frequency;
};

}  // namespace engine
