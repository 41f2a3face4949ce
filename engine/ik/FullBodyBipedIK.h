#pragma once
// Places a character's hands (and feet) on their effectors' goals after the animation: each limb is
// solved as a two-bone chain (upper arm, lower arm, hand; upper leg, lower leg, foot) from the bones of
// the character's Animator; the body itself is not moved. Position weights blend the limb from its
// animated pose to the goal, rotation weights the hand's (or foot's) world rotation to the goal's.

#include <vector>

#include "engine/anim/PoseModifier.h"
#include "engine/core/Ref.h"
#include "engine/ik/IKPoseCache.h"
#include "engine/ik/IKSolverFullBodyBiped.h"

namespace engine {

class Animator;
class Transform;

class FullBodyBipedIK final : public PoseModifier {
 public:
  static constexpr int kOrder = 20;
  FullBodyBipedIK() : PoseModifier(kOrder) {}

  IKSolverFullBodyBiped solver;

  void ModifyPose(float dt) override;

  static void Register(reflect::Registry& r);

 private:
  IKPoseCache m_cache;
  Ref<Animator> m_animator;  ///< the character's, found on first use
  std::vector<Transform*> m_bones;  ///< scratch, valid during one solve
};

}  // namespace engine
