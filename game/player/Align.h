#pragma once
// Snaps this object onto another's pose, or takes it out of its parent; for scene event lists.

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class Align final : public engine::Behaviour {
 public:
  /// This object's world position and rotation become those of `t` (nothing for none).
  void AlignTransform(engine::Transform* t);
  /// Detaches this object from its parent, keeping its world pose.
  void UnParent();

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
