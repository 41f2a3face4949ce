/*
 * Renders voices through OpenAL, with one source per voice and one 16-bit buffer per clip, shared
 * by the voices that play it. Gain and direction are worked out here relative to the listener, so
 * OpenAL's own listener stays at its default pose and receives only the global volume. UpdateVoice
 * just stores parameters; UpdateListener then applies them to every voice, so it must come last in
 * a frame. A voice that gets no source is not stored, and later calls for its id do nothing.
 */
#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

ALCdevice* Device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Context(void* p) { return static_cast<ALCcontext*>(p); }

// OpenAL's listener looks along -z with x to the right; ours looks along +z.
void SetDirection(ALuint source, Vec3 d) { alSource3f(source, AL_POSITION, d.x, d.y, -d.z); }

}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(const std::string& deviceName) {
  ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (!device) {
    Log::Warning("sound: cannot open the sound device" + (deviceName.empty() ? std::string() : " '" + deviceName + "'") +
                 "; playing silently");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    Log::Warning("sound: the sound device gives no playing context; playing silently");
    // A context has to go before the device it was made on.
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend());
  backend->m_device = device;
  backend->m_context = context;
  // Distance is applied here (Place), the same way for every voice whatever its blend.
  alDistanceModel(AL_NONE);
  const char* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  Log::Info(std::string("sound: playing on ") + (name ? name : "the default device"));
  return backend;
}

OpenAlBackend::~OpenAlBackend() {
  // The calls below act on the current context. Sources go before buffers because OpenAL refuses
  // to delete a buffer that a source still holds, and the context is released before it is
  // destroyed.
  alcMakeContextCurrent(Context(m_context));
  for (auto& [id, voice] : m_voices) {
    alSourceStop(voice.source);
    alDeleteSources(1, &voice.source);
  }
  for (auto& [clip, b] : m_buffers) alDeleteBuffers(1, &b.buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Context(m_context));
  alcCloseDevice(Device(m_device));
}

OpenAlBackend::Placement OpenAlBackend::Place(const VoiceParams& v, const ListenerParams& listener) {
  Placement p;
  const float blend = std::clamp(v.spatialBlend, 0.0f, 1.0f);
  // The inverse rotation turns the world offset into the listener's own axes.
  const Vec3 relative = glm::inverse(listener.rotation) * (v.position - listener.position);
  const float distance = glm::length(relative);
  // The small floor avoids dividing by zero, and `farthest` is kept no smaller because clamp needs
  // ordered bounds.
  const float nearest = std::max(v.minDistance, 1e-3f);
  const float farthest = std::max(v.maxDistance, nearest);
  const float d = std::clamp(distance, nearest, farthest);
  const float attenuation = nearest / d;
  // With minimum distance 1, a source 4 away has attenuation 0.25; at blend 0.5 the factor is 0.5
  // + 0.5 * 0.25 = 0.625, and at blend 0 distance has no effect.
  p.gain = std::clamp(v.volume, 0.0f, 1.0f) * (1 - blend + blend * attenuation);
  // A source at the listener's own position has no direction, so it is heard from straight ahead.
  const Vec3 towards = distance > 1e-4f ? relative / distance : math::kForward;
  const Vec3 mixed = math::kForward * (1 - blend) + towards * blend;
  // A source directly behind at blend 0.5 cancels the forward part exactly; normalising that zero
  // vector would give NaN.
  p.direction = glm::length(mixed) > 1e-4f ? glm::normalize(mixed) : math::kForward;
  return p;
}

unsigned OpenAlBackend::BufferOf(const std::shared_ptr<const AudioClip>& clip) {
  Buffer& b = m_buffers[clip.get()];
  // The map is keyed by address, which a new clip can reuse after an old one is freed. The weak
  // pointer tells them apart and does not keep the clip alive.
  if (b.buffer && b.clip.lock() == clip) return b.buffer;
  if (b.buffer) alDeleteBuffers(1, &b.buffer);  // a freed clip's slot taken by a new one
  b.clip = clip;
  alGenBuffers(1, &b.buffer);
  // Clips of more than two channels keep their first two.
  const int channels = clip->Channels();
  // OpenAL positions only mono buffers; a stereo one keeps its own left and right and follows just
  // the gain.
  const int out = channels == 1 ? 1 : 2;
  std::vector<ALshort> samples;
  samples.reserve(clip->SampleFrames() * static_cast<std::size_t>(out));
  const std::vector<float>& in = clip->Samples();
  for (std::size_t f = 0; f < clip->SampleFrames(); ++f)
    for (int c = 0; c < out; ++c) {
      // Clamping comes first because a louder sample would not fit in 16 bits; 0.5 becomes 16384
      // and -1 becomes -32767.
      const float s = std::clamp(in[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)], -1.0f, 1.0f);
      samples.push_back(static_cast<ALshort>(std::lround(s * 32767.0f)));
    }
  alBufferData(b.buffer, out == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(ALshort)), clip->Frequency());
  return b.buffer;
}

// Runs when a voice starts, not when one ends, so a clip that is still alive keeps its buffer and
// replays without converting again.
void OpenAlBackend::DropUnusedBuffers() {
  // A buffer can only go once no source holds it; every voice keeps its clip, so an expired clip has none.
  for (auto it = m_buffers.begin(); it != m_buffers.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.buffer);
      it = m_buffers.erase(it);
    } else {
      ++it;
    }
  }
}

void OpenAlBackend::Apply(Voice& v) {
  const Placement p = Place(v.params, m_listener);
  alSourcef(v.source, AL_GAIN, p.gain);
  SetDirection(v.source, p.direction);
  const float pitch = std::abs(v.params.pitch);
  // OpenAL needs a pitch above zero, so the sign is dropped and a pitch of exactly 0 is treated as
  // a pause below.
  alSourcef(v.source, AL_PITCH, std::clamp(pitch, 0.01f, 8.0f));
  alSourcei(v.source, AL_LOOPING, v.params.loop ? AL_TRUE : AL_FALSE);
  const bool hold = v.params.paused || m_listener.paused || pitch == 0;
  ALint state = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  if (hold && state == AL_PLAYING) alSourcePause(v.source);
  // Playing a source that already plays would restart it, so the state is checked. A stopped
  // source has run out and is left silent until StopVoice removes it.
  if (!hold && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(v.source);
}

void OpenAlBackend::StartVoice(VoiceId id, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
  // `emplace` keeps an existing entry, so a voice left under this id would make the new source
  // unreachable.
  StopVoice(id);
  if (!clip || clip->SampleFrames() == 0) return;
  DropUnusedBuffers();
  // Clears any older error, so the check below reflects only the source request.
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    // Warned about once per backend, since a busy scene could otherwise log it for every new
    // voice.
    if (!m_reportedNoSource) Log::Warning("sound: the device plays no more voices at once; this one is not heard");
    m_reportedNoSource = true;
    return;
  }
  Voice v{source, std::move(clip), params};
  // The direction from Place is already in listener space, so OpenAL must not subtract its
  // listener position again.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(BufferOf(v.clip)));
  Apply(v);  // starts it unless it is held
  m_voices.emplace(id, std::move(v));
}

void OpenAlBackend::UpdateVoice(VoiceId id, const VoiceParams& params) {
  if (auto it = m_voices.find(id); it != m_voices.end()) it->second.params = params;
}

void OpenAlBackend::StopVoice(VoiceId id) {
  auto it = m_voices.find(id);
  if (it == m_voices.end()) return;
  alSourceStop(it->second.source);
  // The buffer stays cached for the next voice of the same clip.
  alDeleteSources(1, &it->second.source);
  m_voices.erase(it);
}

void OpenAlBackend::UpdateListener(const ListenerParams& listener) {
  m_listener = listener;
  alListenerf(AL_GAIN, std::clamp(listener.volume, 0.0f, 1.0f));
  for (auto& [id, voice] : m_voices) Apply(voice);
}

}  // namespace engine
