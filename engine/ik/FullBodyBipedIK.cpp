/*
 * Solves the four limbs of a character one after another, pulling each hand or foot towards its
 * effector's goal. ModifyPose gathers the bones through the Animator, then solves position before
 * rotation for each limb, between the Begin and End of the pose cache. The solver's overall weight
 * multiplies the effector weights, and a limb with no weight or a missing bone is left alone.
 */
#include "engine/ik/FullBodyBipedIK.h"

#include "engine/ik/IKCharacter.h"
#include "engine/ik/TwoBoneIK.h"
#include "engine/reflect/Registry.h"

namespace engine {
namespace {

struct Limb {
  IKEffector IKSolverFullBodyBiped::*effector;
  HumanBodyBones upper, lower, end;
  bool arm;
};

// ModifyPose pushes three bones for each row in this order, so row i owns bones[i * 3] to bones[i
// * 3 + 2]; the right foot, row 3, has 9 to 11.
constexpr Limb kLimbs[] = {
    {&IKSolverFullBodyBiped::leftHandEffector, HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand, true},
    {&IKSolverFullBodyBiped::rightHandEffector, HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand, true},
    {&IKSolverFullBodyBiped::leftFootEffector, HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot, false},
    {&IKSolverFullBodyBiped::rightFootEffector, HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot, false},
};

}  // namespace

void FullBodyBipedIK::ModifyPose(float /*dt*/) {
  Animator* animator = CharacterAnimator(*this, m_animator);
  if (!animator) return;
  std::vector<Transform*>& bones = m_bones;
  bones.clear();
  for (const Limb& limb : kLimbs)
    for (HumanBodyBones b : {limb.upper, limb.lower, limb.end}) bones.push_back(animator->GetBoneTransform(b));
  // End must follow with the same list. A zero weight therefore only skips the loop; returning
  // early from here on would leave Begin without its End.
  m_cache.Begin(bones);
  const float w = math::Clamp01(solver.IKPositionWeight);
  const Transform& body = *animator->GetTransform();
  for (std::size_t i = 0; i < std::size(kLimbs) && w > 0; ++i) {
    Transform* upper = bones[i * 3];
    Transform* lower = bones[i * 3 + 1];
    Transform* end = bones[i * 3 + 2];
    if (!upper || !lower || !end) continue;
    const IKEffector& e = solver.*(kLimbs[i].effector);
    // Weights multiply: a solver weight of 0.5 and an effector weight of 0.5 move the hand a
    // quarter of the way.
    const float positionWeight = w * math::Clamp01(e.positionWeight);
    const float rotationWeight = w * math::Clamp01(e.rotationWeight);
    if (positionWeight <= 0 && rotationWeight <= 0) continue;
    // Starts from the current rotations so that the rotation step below has valid values when no
    // position solve runs. The upper rotation is not read here and stays a placeholder.
    LimbRotations limb{Quat(), lower->GetRotation(), end->GetRotation()};
    if (positionWeight > 0) {
      // The blend is applied to the goal, not to the solved rotations: with weight 0.25 and the
      // goal 1 unit away, the chain is solved for a point 0.25 away.
      const Vec3 goal = math::Lerp(end->GetPosition(), e.GoalPosition(), positionWeight);
      // Elbows point back, knees forward, when the limb is straight and cannot say.
      const Vec3 bend = kLimbs[i].arm ? -body.Forward() : body.Forward();
      limb = SolveTwoBone(*upper, *lower, *end, goal, bend);
    }
    // Comes after the position solve, because turning the upper and lower bones carries the end
    // bone along. The blend starts from `limb.end`, which is the solve's result or, without
    // position weight, the rotation read above.
    if (rotationWeight > 0)
      SetWorldRotation(*end, math::Slerp(limb.end, e.GoalRotation(), rotationWeight), lower, limb.lower);
  }
  m_cache.End(bones);
}

void IKEffector::Register(reflect::Registry& r) {
  r.Record<IKEffector>("engine::IKEffector")
      .Field("target", &IKEffector::target)
      .Field("position", &IKEffector::position)
      .Field("rotation", &IKEffector::rotation)
      .Field("positionWeight", &IKEffector::positionWeight)
      .Field("rotationWeight", &IKEffector::rotationWeight);
}

void IKSolverFullBodyBiped::Register(reflect::Registry& r) {
  r.Record<IKSolverFullBodyBiped>("engine::IKSolverFullBodyBiped")
      .Field("IKPositionWeight", &IKSolverFullBodyBiped::IKPositionWeight)
      .Field("leftHandEffector", &IKSolverFullBodyBiped::leftHandEffector)
      .Field("rightHandEffector", &IKSolverFullBodyBiped::rightHandEffector)
      .Field("leftFootEffector", &IKSolverFullBodyBiped::leftFootEffector)
      .Field("rightFootEffector", &IKSolverFullBodyBiped::rightFootEffector);
}

void FullBodyBipedIK::Register(reflect::Registry& r) {
  r.Component<FullBodyBipedIK>("engine::FullBodyBipedIK").Field("solver", &FullBodyBipedIK::solver);
}

}  // namespace engine
