/*
 * Gathers the audio registrations in one call: the clip loader goes to Assets, the components to
 * `registry`.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioTypes(reflect::Registry& registry) {
  AudioClip::RegisterKind();
  AudioSource::Register(registry);
  AudioListener::Register(registry);
}

}  // namespace engine
