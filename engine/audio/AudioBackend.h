#pragma once
// What turns voices into sound. The AudioSystem decides when a voice starts and ends (by the clip's
// length in game time) and tells the backend; a backend only renders. The window build plugs in one
// that plays through the sound device; headless runs use the silent one.

#include <cstdint>
#include <memory>

#include "engine/core/Math.h"

namespace engine {

class AudioClip;

using VoiceId = std::uint32_t;

struct VoiceParams {
  Vec3 position{0};        ///< world position of the source
  float volume = 1;        ///< 0 to 1, mute and one-shot scale already applied
  float pitch = 1;         ///< playback rate; 1 is the clip's own speed
  float spatialBlend = 0;  ///< 0 heard without position, 1 fully placed at `position`
  float minDistance = 1;   ///< 3D: full volume up to this distance
  float maxDistance = 500; ///< 3D: no further attenuation beyond this distance
  bool loop = false;
  bool paused = false;
};

struct ListenerParams {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  float volume = 1;  ///< global volume, 0 to 1
  bool paused = false;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts `clip` from its beginning as voice `id` (unique for the backend's life). The backend may keep
  /// the clip until the voice stops.
  virtual void StartVoice(VoiceId id, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) = 0;
  /// New parameters for a started voice, once a frame.
  virtual void UpdateVoice(VoiceId id, const VoiceParams& params) = 0;
  /// Ends a voice; unknown ids are ignored.
  virtual void StopVoice(VoiceId id) = 0;
  /// Listener pose and global volume, once a frame.
  virtual void UpdateListener(const ListenerParams& listener) = 0;
};

}  // namespace engine
