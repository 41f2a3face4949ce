#pragma once
// The scene's sun: a directional light shining along its object's forward axis, with the ambient light
// that fills the shade. The first active, enabled Light lights the scene; without one, surfaces get
// only the default ambient light.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

namespace reflect {
class Registry;
}

class Light final : public Behaviour {
 public:
  /// The ambient light of a scene without a Light.
  static constexpr Color kDefaultAmbient{0.55f, 0.55f, 0.6f, 1};

  Color color{1, 0.96f, 0.9f, 1};
  /// Multiplies `color`; 0 turns the direct light off, leaving the ambient.
  float intensity = 1;
  /// Light that reaches every surface from no particular direction.
  Color ambientColor{0.38f, 0.4f, 0.46f, 1};
  /// Whether objects cast shadows from this light.
  bool shadows = true;
  /// Shadows are drawn up to this many metres in front of the eye.
  float shadowDistance = 40;

  /// The light of the scene, or nullptr.
  static Light* Main();

  static void Register(reflect::Registry& registry);
};

}  // namespace engine
