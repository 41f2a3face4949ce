#pragma once
// Plays clips at its object's position: one main clip (Play, Stop, Pause, loop) and any number of
// overlapping one-shots. Is-playing is true while the main clip or any one-shot still sounds, by the
// clip's length in scaled game time (see AudioSystem.h). Disabling the source stops it; enabling it
// plays the clip again when playOnAwake is set.

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/scene/AssetRef.h"

namespace engine {

namespace reflect {
class Registry;
}

class AudioSource : public Behaviour {
 public:
  AssetRef<AudioClip> clip;
  float volume = 1;        ///< 0 to 1
  float pitch = 1;         ///< playback rate; the clip lasts length / |pitch| seconds
  bool loop = false;
  bool mute = false;       ///< silent, timing unchanged
  float spatialBlend = 0;  ///< 0 heard without position (2D), 1 placed at the object (3D)
  float minDistance = 1;   ///< 3D: full volume up to this distance
  float maxDistance = 500; ///< 3D: attenuation stops here
  bool playOnAwake = true;

  /// Plays `clip` from the start (restarting it if it plays). Refused with a warning while disabled.
  void Play();
  /// Stops the main clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  /// Plays `oneShot` once over whatever plays, at volume × `volumeScale`. An empty clip is refused with
  /// a warning.
  void PlayOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale = 1);
  bool IsPlaying() const;
  /// Seconds into the main clip.
  double PlaybackTime() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Register(reflect::Registry& registry);
};

}  // namespace engine
