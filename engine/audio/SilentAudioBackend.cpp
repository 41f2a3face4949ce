/*
 * Mirrors voice calls into a map keyed by id.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace engine {

void SilentAudioBackend::StartVoice(VoiceId id, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
  m_voices[id] = Voice{std::move(clip), params};
  ++m_started;
}

void SilentAudioBackend::UpdateVoice(VoiceId id, const VoiceParams& params) {
  // An unknown or stopped id is ignored, so a late update cannot revive a voice.
  if (auto it = m_voices.find(id); it != m_voices.end()) it->second.params = params;
}

void SilentAudioBackend::StopVoice(VoiceId id) { m_voices.erase(id); }

}  // namespace engine
