/*
 * Turns the clips of an audio track into playback on the bound AudioSource. The director processes
 * a clip's behaviour before the track's mixer, so the behaviour first starts the sound and the
 * mixer then sets the source's volume from the looping clips' weights. One-shot sounds get their
 * volume when they start and take no part in the mix.
 */
#include "engine/timeline/AudioTrack.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/Registry.h"
#include "engine/timeline/TrackKinds.h"

namespace engine {
namespace {

class AudioClipBehaviour final : public PlayableBehaviour {
 public:
  AssetRef<AudioClip> clip;
  bool loop = false;
  float volume = 1;

  void OnBehaviourPlay(Playable&, const FrameData& info) override {
    m_entered = true;
    m_enteredBySeek = info.seek;
  }

  void ProcessFrame(Playable&, const FrameData&, Object* playerData) override {
    auto* source = dynamic_cast<AudioSource*>(playerData);
    // m_entered stays set while the source or clip is absent, so the sound waits for the first
    // frame inside the clip that has both.
    if (!source || !clip || !m_entered) return;
    m_entered = false;
    if (loop) {
      source->clip = clip;
      source->loop = true;
      source->Play();
      m_looping = source;
    } else if (!m_enteredBySeek) {
      // The first tick of a play is not a seek, so a clip at the start time sounds.
      source->PlayOneShot(clip, volume);
    }
  }

  void OnBehaviourPause(Playable&, const FrameData&) override {
    m_entered = false;
    // Where two loops overlap on one source, the later one has replaced source->clip, and the
    // earlier one's exit must not stop it.
    if (AudioSource* source = m_looping.Get(); source && source->clip.Get() == clip.Get()) source->Stop();
    m_looping = nullptr;
  }

 private:
  bool m_entered = false;
  bool m_enteredBySeek = false;
  Ref<AudioSource> m_looping;
};

class AudioMixer final : public PlayableBehaviour {
 public:
  void ProcessFrame(Playable& playable, const FrameData&, Object* playerData) override {
    auto* source = dynamic_cast<AudioSource*>(playerData);
    if (!source) return;
    float volume = 0;
    bool looping = false;
    for (int i = 0; i < playable.GetInputCount(); ++i) {
      const auto* b = playable.GetInputBehaviour<AudioClipBehaviour>(i);
      const float w = playable.GetInputWeight(i);
      if (!b || !b->loop || !(w > 0)) continue;
      volume += b->volume * w;
      looping = true;
    }
    // With no loop live the source keeps its last volume. Two loops of volume 0.8 at weights 0.25
    // and 0.75 give 0.2 + 0.6 = 0.8.
    if (looping) source->volume = volume;
  }
};

}  // namespace

std::unique_ptr<PlayableBehaviour> AudioTrack::CreateTrackMixer(PlayableDirector&, int) const {
  return std::make_unique<AudioMixer>();
}

std::unique_ptr<PlayableBehaviour> AudioPlayableAsset::CreatePlayable(PlayableDirector&) const {
  auto b = std::make_unique<AudioClipBehaviour>();
  b->clip = clip;
  b->loop = loop;
  b->volume = volume;
  return b;
}

double AudioPlayableAsset::DefaultDuration() const { return clip ? clip->Length() : 0; }

void AudioTrack::Register(reflect::Registry& r) {
  r.Record<AudioTrack>("engine::AudioTrack");
  r.Record<AudioPlayableAsset>("engine::AudioPlayableAsset")
      .Field("clip", &AudioPlayableAsset::clip)
      .Field("loop", &AudioPlayableAsset::loop)
      .Field("volume", &AudioPlayableAsset::volume);
  TrackKinds::Register<AudioTrack, AudioPlayableAsset>();
}

}  // namespace engine
