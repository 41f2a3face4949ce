/*
 * Keeps a list of voices, ages them by frame time and describes them to a rendering backend. Start
 * adds a voice and tells the backend at once; BeginFrame advances and ends voices, and EndFrame
 * sends the parameters as the frame left them. Voices hold their source by id and look it up each
 * frame, so a source that is gone takes its voices with it. Pausing only sets a flag, which the
 * backend learns at the next EndFrame.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Frame times are floats summed in doubles; a clip lasting a whole number of frames ends on that frame.
constexpr double kEndTolerance = 1e-6;

// A function-local static is built on first call, so the factory can be set whatever the order in
// which globals are initialised.
AudioSystem::BackendFactory& Factory() {
  static AudioSystem::BackendFactory factory;
  return factory;
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

AudioSystem& AudioSystem::Current() {
  Runtime& rt = Runtime::Current();
  if (AudioSystem* s = rt.GetSubsystem<AudioSystem>()) return *s;
  return *rt.AddSubsystem(std::make_unique<AudioSystem>());
}

AudioSystem* AudioSystem::CurrentOrNull() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->GetSubsystem<AudioSystem>() : nullptr;
}

void AudioSystem::SetBackendFactory(BackendFactory factory) { Factory() = std::move(factory); }

AudioSystem::AudioSystem() {
  // The factory may be unset or return null, as when no device opens; the silent fallback then
  // keeps `m_backend` from ever being null.
  if (Factory()) m_backend = Factory()();
  if (!m_backend) m_backend = std::make_unique<SilentAudioBackend>();
}

AudioSystem::~AudioSystem() {
  for (const Voice& v : m_voices) m_backend->StopVoice(v.id);
}

VoiceParams AudioSystem::ParamsOf(const Voice& voice, const AudioSource& source) const {
  VoiceParams p;
  p.position = source.GetTransform()->GetPosition();
  // Clamped after multiplying: volume 0.8 with scale 2 gives 1.6 and is sent as 1.
  p.volume = source.mute ? 0.0f : Clamp01(source.volume * voice.volumeScale);
  p.pitch = source.pitch;
  p.spatialBlend = Clamp01(source.spatialBlend);
  p.minDistance = source.minDistance;
  p.maxDistance = source.maxDistance;
  p.loop = !voice.oneShot && source.loop;
  p.paused = voice.paused;
  return p;
}

// `clip` must not be null, since BeginFrame reads its length.
VoiceId AudioSystem::Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale,
                           bool oneShot) {
  if (!oneShot)
    for (std::size_t i = m_voices.size(); i-- > 0;)
      if (m_voices[i].source == source.Id() && !m_voices[i].oneShot) StopAt(i);
  Voice v;
  v.id = m_nextId++;
  v.source = source.Id();
  v.clip = std::move(clip);
  v.volumeScale = volumeScale;
  v.oneShot = oneShot;
  m_backend->StartVoice(v.id, v.clip, ParamsOf(v, source));
  m_voices.push_back(std::move(v));
  return m_voices.back().id;
}

// Erasing moves later voices down, so loops that call this walk from the end, and a reference to
// the voice is dead afterwards.
void AudioSystem::StopAt(std::size_t index) {
  m_backend->StopVoice(m_voices[index].id);
  m_voices.erase(m_voices.begin() + static_cast<std::ptrdiff_t>(index));
}

void AudioSystem::StopAll(const AudioSource& source) {
  for (std::size_t i = m_voices.size(); i-- > 0;)
    if (m_voices[i].source == source.Id()) StopAt(i);
}

void AudioSystem::SetPaused(const AudioSource& source, bool paused) {
  for (Voice& v : m_voices)
    if (v.source == source.Id()) v.paused = paused;
}

bool AudioSystem::IsSounding(const AudioSource& source) const {
  return std::any_of(m_voices.begin(), m_voices.end(),
                     [&](const Voice& v) { return v.source == source.Id() && !v.paused; });
}

int AudioSystem::VoiceCount(const AudioSource& source) const {
  return static_cast<int>(
      std::count_if(m_voices.begin(), m_voices.end(), [&](const Voice& v) { return v.source == source.Id(); }));
}

double AudioSystem::MainPlaybackTime(const AudioSource& source) const {
  for (const Voice& v : m_voices)
    if (v.source == source.Id() && !v.oneShot) return v.played;
  return 0;
}

void AudioSystem::BeginFrame() {
  if (AudioListener::pause) return;
  const double dt = Time::DeltaTime();
  for (std::size_t i = m_voices.size(); i-- > 0;) {
    Voice& v = m_voices[i];
    auto* source = dynamic_cast<AudioSource*>(Object::FromId(v.source));
    if (!source) {
      StopAt(i);
      continue;
    }
    if (v.paused) continue;
    // At pitch 2 a 0.016 s frame adds 0.032 s of clip time. The sign of the pitch does not matter,
    // and at pitch 0 the voice stays where it is.
    v.played += dt * std::abs(source->pitch);
    const double length = v.clip->Length();
    if (!v.oneShot && source->loop) {
      // A 2 s loop that reaches 2.1 wraps to 0.1, keeping the overshoot. The check avoids a
      // remainder by zero, which would be NaN.
      if (length > 0) v.played = std::fmod(v.played, length);
      continue;
    }
    if (v.played + kEndTolerance >= length) StopAt(i);
  }
}

void AudioSystem::EndFrame() {
  for (std::size_t i = m_voices.size(); i-- > 0;) {
    auto* source = dynamic_cast<AudioSource*>(Object::FromId(m_voices[i].source));
    // A source marked destroyed may still resolve by id, so the mark is tested as well.
    if (!source || source->IsDestroyed()) {
      StopAt(i);
      continue;
    }
    m_backend->UpdateVoice(m_voices[i].id, ParamsOf(m_voices[i], *source));
  }
  ListenerParams listener;
  if (AudioListener* l = AudioListener::Current()) {
    listener.position = l->GetTransform()->GetPosition();
    listener.rotation = l->GetTransform()->GetRotation();
  }
  listener.volume = Clamp01(AudioListener::volume);
  listener.paused = AudioListener::pause;
  // Sent after the voices because OpenAlBackend only stores their updates and applies them all on
  // this call.
  m_backend->UpdateListener(listener);
}

}  // namespace engine
