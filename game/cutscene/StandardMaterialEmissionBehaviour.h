#pragma once
// One emission clip: the emission colour it gives one material of the track's renderer.

#include "engine/core/Math.h"
#include "engine/timeline/Playable.h"

namespace engine::reflect {
class Registry;
}

class StandardMaterialEmissionBehaviour final : public engine::PlayableBehaviour {
 public:
  /// Which of the renderer's materials.
  int materialIndex = 0;
  engine::Color color{0, 0, 0, 1};
  /// Cleared by the mixer when the track's clips name different materials (the track then does nothing).
  bool materialIndicesMatch = true;

  static void Register(engine::reflect::Registry& r);
};
