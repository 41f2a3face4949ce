#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/reflect/Registry.h"

namespace engine {

float AudioListener::volume = 1;
bool AudioListener::pause = false;
std::vector<Ref<AudioListener>> AudioListener::s_active;

AudioListener* AudioListener::Current() {
  // Entries of listeners gone without a disable (a runtime torn down) are dropped on the way.
  while (!s_active.empty()) {
    if (AudioListener* l = s_active.front().Get(); l && l->IsActiveAndEnabled()) return l;
    s_active.erase(s_active.begin());
  }
  return nullptr;
}

void AudioListener::OnEnable() { s_active.emplace_back(this); }

void AudioListener::OnDisable() {
  const auto it = std::find_if(s_active.begin(), s_active.end(), [this](const Ref<AudioListener>& r) { return r.Get() == this; });
  if (it != s_active.end()) s_active.erase(it);
}

void AudioListener::Register(reflect::Registry& r) { r.Component<AudioListener>("engine::AudioListener"); }

}  // namespace engine
