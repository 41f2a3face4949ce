#pragma once
// Keeps the voices of every audio source and their timing. A voice plays its clip for clip length / |pitch|
// seconds of scaled game time (a looping main clip until it is stopped), whatever the backend does, so
// that "is playing" is the same in a window, headless and in tests. Timing advances at the start of each
// frame by that frame's scaled time; nothing advances while the listener is paused or a voice is.
// Parameters (position, volume, pitch) go to the backend at the end of each frame.

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

namespace engine {

class AudioClip;
class AudioSource;

class AudioSystem final : public Subsystem {
 public:
  using BackendFactory = std::function<std::unique_ptr<AudioBackend>()>;

  /// The audio system of the current Runtime (made on first use; the app adds it up front).
  static AudioSystem& Current();
  static AudioSystem* CurrentOrNull();
  /// Makes the backend of every AudioSystem made from now on (global). Empty: the silent backend.
  static void SetBackendFactory(BackendFactory factory);

  AudioSystem();
  ~AudioSystem() override;

  AudioBackend& Backend() { return *m_backend; }

  /// Starts a voice of `source`; a main voice replaces the source's previous main voice.
  VoiceId Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale, bool oneShot);
  void StopAll(const AudioSource& source);
  void SetPaused(const AudioSource& source, bool paused);
  /// True while a voice of `source` is sounding (started, not ended, not paused).
  bool IsSounding(const AudioSource& source) const;
  int VoiceCount(const AudioSource& source) const;
  /// Seconds into the main clip (at its own speed), 0 when none plays.
  double MainPlaybackTime(const AudioSource& source) const;

  void BeginFrame() override;
  void EndFrame() override;

 private:
  struct Voice {
    VoiceId id = 0;
    ObjectId source;
    std::shared_ptr<const AudioClip> clip;
    double played = 0;  ///< seconds into the clip at its own speed
    float volumeScale = 1;
    bool oneShot = false;
    bool paused = false;
  };
  VoiceParams ParamsOf(const Voice& voice, const AudioSource& source) const;
  void StopAt(std::size_t index);

  std::unique_ptr<AudioBackend> m_backend;
  std::vector<Voice> m_voices;
  VoiceId m_nextId = 1;
};

}  // namespace engine
