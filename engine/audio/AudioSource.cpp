/*
 * Turns component calls into requests to the runtime's AudioSystem, which holds the voices; the
 * source itself keeps only settings. Calls that start a sound create the system if needed, while
 * stopping, pausing and queries use it only if it already exists, so teardown does not bring one
 * back. Enabling may start the clip, and both disabling and destroying stop every voice of the
 * source.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

namespace engine {

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning("AudioSource on '" + GetName() + "' is disabled; it cannot play");
    return;
  }
  AudioSystem& audio = AudioSystem::Current();
  // Starting replaces only the main voice, so this is what releases one-shots held by an earlier
  // Pause.
  audio.SetPaused(*this, false);
  if (!clip) {
    // Playing with no clip silences the source, one-shots included.
    audio.StopAll(*this);
    return;
  }
  audio.Start(*this, clip.Shared(), 1, false);
}

void AudioSource::Stop() {
  if (AudioSystem* audio = AudioSystem::CurrentOrNull()) audio->StopAll(*this);
}

void AudioSource::Pause() {
  if (AudioSystem* audio = AudioSystem::CurrentOrNull()) audio->SetPaused(*this, true);
}

void AudioSource::UnPause() {
  if (AudioSystem* audio = AudioSystem::CurrentOrNull()) audio->SetPaused(*this, false);
}

void AudioSource::PlayOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning("AudioSource on '" + GetName() + "': PlayOneShot was given no clip");
    return;
  }
  if (!IsActiveAndEnabled()) {
    Log::Warning("AudioSource on '" + GetName() + "' is disabled; it cannot play");
    return;
  }
  // The new voice starts unpaused and leaves the others alone, so a one-shot sounds even while the
  // main clip is paused.
  AudioSystem::Current().Start(*this, oneShot.Shared(), volumeScale, true);
}

bool AudioSource::IsPlaying() const {
  const AudioSystem* audio = AudioSystem::CurrentOrNull();
  return audio && audio->IsSounding(*this);
}

double AudioSource::PlaybackTime() const {
  const AudioSystem* audio = AudioSystem::CurrentOrNull();
  return audio ? audio->MainPlaybackTime(*this) : 0;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// After a disable this finds no voices left and does nothing.
void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Register(reflect::Registry& r) {
  r.Component<AudioSource>("engine::AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause);
}

}  // namespace engine
