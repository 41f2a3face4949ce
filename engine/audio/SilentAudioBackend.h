#pragma once
// The headless backend: plays nothing and keeps what it was told, so tests can see which voices sound
// with which parameters.

#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend final : public AudioBackend {
 public:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
  };

  void StartVoice(VoiceId id, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override;
  void UpdateVoice(VoiceId id, const VoiceParams& params) override;
  void StopVoice(VoiceId id) override;
  void UpdateListener(const ListenerParams& listener) override { m_listener = listener; }

  /// Voices started and not yet stopped.
  const std::map<VoiceId, Voice>& Voices() const { return m_voices; }
  const ListenerParams& Listener() const { return m_listener; }
  int StartedCount() const { return m_started; }

 private:
  std::map<VoiceId, Voice> m_voices;
  ListenerParams m_listener;
  int m_started = 0;
};

}  // namespace engine
