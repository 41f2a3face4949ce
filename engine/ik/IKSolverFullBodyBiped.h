#pragma once

#include "engine/ik/IKEffector.h"

namespace engine {

namespace reflect {
class Registry;
}

/// Settings of the biped limb solve: an effector per hand and foot, scaled by one overall weight.
struct IKSolverFullBodyBiped {
  float IKPositionWeight = 1;  ///< overall weight, 0..1
  IKEffector leftHandEffector;
  IKEffector rightHandEffector;
  IKEffector leftFootEffector;
  IKEffector rightFootEffector;

  float GetIKPositionWeight() const { return IKPositionWeight; }
  void SetIKPositionWeight(float weight) { IKPositionWeight = math::Clamp01(weight); }

  static void Register(reflect::Registry& r);
};

}  // namespace engine
