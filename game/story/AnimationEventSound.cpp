/*
 * Answers a named animation event by walking the whole sound table, so several entries with one
 * name all play. The audio source is found in Start, or on the first event if that comes earlier.
 */
#include "game/story/AnimationEventSound.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/reflect/Registry.h"

namespace {
// `clips` must not be empty, as there would be no element to return; callers check first.
const engine::AssetRef<engine::AudioClip>& AnyOf(const std::vector<engine::AssetRef<engine::AudioClip>>& clips) {
  return clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
}
}  // namespace

void AnimationEventSound::Start() { audio = GetGameObject()->GetComponent<engine::AudioSource>(); }

void AnimationEventSound::PlaySound(std::string str) {
  if (!audio) audio = GetGameObject()->GetComponent<engine::AudioSource>();  // an event before its start
  engine::AudioSource* source = audio.Get();
  auto play = [source](const engine::AssetRef<engine::AudioClip>& clip) {
    // A missing source or clip skips only the sound; the entry's particles and event list still
    // run.
    if (source && clip) source->PlayOneShot(clip);
  };
  for (AnimationSoundClip& entry : Sounds) {
    if (entry.SoundName != str) continue;
    play(entry.Sound);
    if (!entry.Sounds.empty()) play(AnyOf(entry.Sounds));
    // Five chances in nine: the draw is from 0.1 to 1.
    if (!entry.RandomSounds.empty() && engine::Random::Range(0.1f, 1.0f) > 0.5f) play(AnyOf(entry.RandomSounds));
    for (const auto& clip : entry.SoundsAllAtOnce) play(clip);
    entry.ParticlePlay();
    // Fired last, after the entry's sounds and particle effect have been started.
    entry.AnyEvent.Invoke();
  }
}

void AnimationEventSound::Register(engine::reflect::Registry& r) {
  r.Component<AnimationEventSound>("AnimationEventSound")
      .Field("Sounds", &AnimationEventSound::Sounds)
      .Field("audio", &AnimationEventSound::audio)
      .Method("PlaySound", &AnimationEventSound::PlaySound);
}
