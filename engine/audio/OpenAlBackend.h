#pragma once
// Plays voices on the sound device through OpenAL Soft. Each voice is an OpenAL source playing the
// clip's samples (uploaded once per clip). Positions are worked out here, relative to the listener: a
// voice with spatial blend 0 sounds straight ahead at full volume, one with blend 1 comes from its
// direction, quieter with distance (full volume up to minDistance, then minDistance / distance, no
// quieter past maxDistance), and blends in between mix the two. Only window runs open a device.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenAlBackend final : public AudioBackend {
 public:
  /// Opens `deviceName` (empty: the system's default device) and makes its context current. nullptr,
  /// with a warning naming the reason, when it cannot: the AudioSystem then plays silently.
  static std::unique_ptr<OpenAlBackend> Open(const std::string& deviceName = "");
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  void StartVoice(VoiceId id, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override;
  void UpdateVoice(VoiceId id, const VoiceParams& params) override;
  void StopVoice(VoiceId id) override;
  void UpdateListener(const ListenerParams& listener) override;

  /// Voices that have an OpenAL source right now.
  int VoiceCount() const { return static_cast<int>(m_voices.size()); }

  /// Gain and direction (listener space: x right, y up, z forward) of a voice heard by `listener`.
  struct Placement {
    float gain = 1;
    Vec3 direction{0, 0, 1};
  };
  static Placement Place(const VoiceParams& voice, const ListenerParams& listener);

 private:
  struct Voice {
    unsigned source = 0;
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
  };
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    unsigned buffer = 0;
  };

  OpenAlBackend() = default;
  unsigned BufferOf(const std::shared_ptr<const AudioClip>& clip);
  void DropUnusedBuffers();
  void Apply(Voice& voice);

  void* m_device = nullptr;
  void* m_context = nullptr;
  std::map<VoiceId, Voice> m_voices;
  std::unordered_map<const AudioClip*, Buffer> m_buffers;
  ListenerParams m_listener;
  bool m_reportedNoSource = false;
};

}  // namespace engine
