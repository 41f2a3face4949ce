#pragma once
// The switch of a set of on-screen controls: the controls on objects below an InputRig report nothing
// while the rig is disabled or its object inactive. The desktop mapping counts as one more control: it is
// silent when rigs exist and none of them is on.

#include "engine/core/Behaviour.h"

namespace engine::reflect {
class Registry;
}

namespace engine {

class GameObject;

class InputRig final : public Behaviour {
 public:
  /// Releases every control below, so that nothing stays pressed while the rig is off.
  void OnDisable() override;

  /// Whether the nearest rig on `control` or above it is on (true without a rig).
  static bool Allows(const GameObject& control);
  /// Whether controls that belong to no object (the desktop mapping) may report.
  static bool AllowsDesktop();

  static void Register(reflect::Registry& r);
};

}  // namespace engine
