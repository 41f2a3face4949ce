#include "engine/audio/AudioListener.h"

#include "engine/reflect/Registry.h"

namespace engine {

float AudioListener::volume = 1;
bool AudioListener::pause = false;

void AudioListener::Register(reflect::Registry& r) { r.Component<AudioListener>("engine::AudioListener"); }

}  // namespace engine
