#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

namespace reflect {
class Registry;
}

/// Settings of a look-at solve. The head turns to face the target, the spine takes `bodyWeight` of the
/// turn, the eyes follow. A clamp weight c fades the share out as the target moves behind the
/// character: none at c = 0, gone at 180 degrees for c = 0.5 and at 90 degrees for c = 1.
struct IKSolverLookAt {
  Ref<Transform> target;  ///< looked at when set, else IKPosition
  Vec3 IKPosition{0};     ///< world point
  float IKPositionWeight = 0;  ///< overall weight, 0..1
  float bodyWeight = 0.5f;
  float headWeight = 1;
  float eyesWeight = 1;
  float clampWeight = 0.5f;
  float clampWeightHead = 0.5f;
  float clampWeightEyes = 0.5f;

  float GetIKPositionWeight() const { return IKPositionWeight; }
  void SetIKPositionWeight(float weight) { IKPositionWeight = math::Clamp01(weight); }
  Vec3 GoalPosition() const { return target ? target->GetPosition() : IKPosition; }

  static void Register(reflect::Registry& r);
};

}  // namespace engine
