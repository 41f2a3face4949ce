#pragma once
// Where sound is heard from: the first active listener's object (usually the main camera). The global
// volume and pause apply to every voice whether or not a listener exists.

#include "engine/core/Behaviour.h"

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

  static void Register(reflect::Registry& registry);
};

}  // namespace engine
