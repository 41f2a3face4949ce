#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

namespace reflect {
class Registry;
}

/// Where a limb's end should go: the `target` transform's pose, or `position` and `rotation` (world)
/// when there is no target. Weights 0..1 blend from the animated pose to the goal.
struct IKEffector {
  Ref<Transform> target;
  Vec3 position{0};
  Quat rotation = math::Identity();
  float positionWeight = 0;
  float rotationWeight = 0;

  Vec3 GoalPosition() const { return target ? target->GetPosition() : position; }
  Quat GoalRotation() const { return target ? target->GetRotation() : rotation; }

  static void Register(reflect::Registry& r);
};

}  // namespace engine
