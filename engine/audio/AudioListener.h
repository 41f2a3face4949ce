#pragma once
// Where sound is heard from: the first active listener's object (usually the main camera). The global
// volume and pause apply to every voice whether or not a listener exists.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

namespace reflect {
class Registry;
}

class AudioListener : public Behaviour {
 public:
  /// Global volume, 0 (silent) to 1 (full); values outside are clamped when used.
  static float volume;
  /// Pauses every voice and its timing.
  static bool pause;

  /// The listener sound is heard from: of those active and enabled, the one switched on first; nullptr
  /// when there is none.
  static AudioListener* Current();

  void OnEnable() override;
  void OnDisable() override;

  static void Register(reflect::Registry& registry);

 private:
  /// Active listeners in the order they were switched on (kept so the audio pass need not search).
  static std::vector<Ref<AudioListener>> s_active;
};

}  // namespace engine
