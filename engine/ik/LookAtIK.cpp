/*
 * Aims a chain of spine bones, head and eyes at the solver's goal. ModifyPose looks the bones up,
 * lets the pose cache restore its input, solves when the weight is above zero and notes the
 * result. Solve works on a copy of the world poses in m_joints, whose indices match m_all, and
 * writes rotations back from the root outwards.
 */
#include "engine/ik/LookAtIK.h"

#include "engine/ik/IKCharacter.h"
#include "engine/ik/TwoBoneIK.h"
#include "engine/reflect/Registry.h"

namespace engine {
namespace {

/// Share of a weight left at angle `degrees` from the character's forward for clamp weight `clamp`.
float Clamped(float clamp, float degrees) {
  // Clamp 0.5 at 90 degrees leaves 1 - 0.5 * 90 / 90 = 0.5; past the angle where this reaches
  // zero, the outer Clamp01 keeps it there.
  if (clamp <= 0) return 1;
  return math::Clamp01(1 - math::Clamp01(clamp) * degrees / 90.0f);
}

}  // namespace

bool LookAtIK::Bind() {
  m_spine.clear();
  m_eyes.clear();
  m_all.clear();
  m_head = nullptr;
  Animator* animator = CharacterAnimator(*this, m_animator);
  if (!animator) return false;
  for (HumanBodyBones b : {HumanBodyBones::Spine, HumanBodyBones::Chest, HumanBodyBones::UpperChest, HumanBodyBones::Neck})
    if (Transform* t = animator->GetBoneTransform(b)) m_spine.push_back(t);
  m_head = animator->GetBoneTransform(HumanBodyBones::Head);
  for (HumanBodyBones b : {HumanBodyBones::LeftEye, HumanBodyBones::RightEye})
    if (Transform* t = animator->GetBoneTransform(b)) m_eyes.push_back(t);
  if (!m_head) return false;
  m_all = m_spine;
  m_all.push_back(m_head);
  m_all.insert(m_all.end(), m_eyes.begin(), m_eyes.end());
  // A zero axis means not measured yet. The axes are measured once, since later poses may already
  // look aside; m_eyeAxes has the order of m_eyes, and Solve indexes both alike.
  if (m_headAxis == Vec3(0)) {
    const Vec3 forward = animator->GetTransform()->Forward();
    m_headAxis = math::Inverse(m_head->GetRotation()) * forward;
    m_eyeAxes.clear();
    for (Transform* eye : m_eyes) m_eyeAxes.push_back(math::Inverse(eye->GetRotation()) * forward);
  }
  return true;
}

Quat LookAtIK::TurnTowards(Vec3 aimPosition, Quat aimRotation, Vec3 aimAxis, Vec3 goal, float amount) {
  const Vec3 wanted = goal - aimPosition;
  // A goal on top of the bone gives no direction to turn to, so the bone stays as it is.
  if (amount <= 0 || math::Magnitude(wanted) < 1e-5f) return math::Identity();
  return math::Slerp(math::Identity(), math::FromToRotation(aimRotation * aimAxis, wanted), amount);
}

void LookAtIK::ModifyPose(float /*dt*/) {
  if (!Bind()) return;
  // Begin and End run at zero weight too, so a solve faded out to 0 gives the bones back their
  // input pose.
  m_cache.Begin(m_all);
  const float w = math::Clamp01(solver.IKPositionWeight);
  if (w > 0) Solve(w);
  m_cache.End(m_all);
}

void LookAtIK::Solve(float w) {
  // The chain's world pose is read once and turned here; the bones are written once at the end.
  m_joints.clear();
  for (Transform* t : m_all) m_joints.push_back({t->GetPosition(), t->GetRotation()});
  // With three spine bones the head is joint 3 and the eyes start at 4; with none the head is
  // joint 0.
  const std::size_t head = m_spine.size(), eyes = head + 1, count = m_joints.size();
  const Vec3 goal = solver.GoalPosition();
  const Vec3 forward = m_animator->GetTransform()->Forward();
  // Measured before anything turns, so the body, head and eye shares all fade by the same angle.
  const float angle = math::Angle(forward, goal - m_joints[head].position);
  const auto turnFrom = [&](std::size_t first, Quat turn) {
    const Vec3 pivot = m_joints[first].position;
    // Turns the joint and those after it rigidly about the pivot, which keeps the distances
    // between them.
    for (std::size_t j = first; j < count; ++j) {
      m_joints[j].position = pivot + turn * (m_joints[j].position - pivot);
      m_joints[j].rotation = turn * m_joints[j].rotation;
    }
  };
  // The spine shares its part of the turn: each bone takes its part of what is still left.
  const float body = w * math::Clamp01(solver.bodyWeight) * Clamped(solver.clampWeight, angle);
  // With body = 1 and three bones the parts are 1/3, then 1/2 of the rest, then the whole rest: a
  // third each. The aim is worked out anew each time, as the head has moved.
  for (std::size_t i = 0; i < head && body > 0; ++i)
    turnFrom(i, TurnTowards(m_joints[head].position, m_joints[head].rotation, m_headAxis, goal,
                            body / static_cast<float>(head - i)));
  const float headShare = w * math::Clamp01(solver.headWeight) * Clamped(solver.clampWeightHead, angle);
  turnFrom(head, TurnTowards(m_joints[head].position, m_joints[head].rotation, m_headAxis, goal, headShare));
  const float eyeShare = w * math::Clamp01(solver.eyesWeight) * Clamped(solver.clampWeightEyes, angle);
  // Nothing hangs on an eye, so it turns in place, starting from the rotation the head's turn gave
  // it.
  for (std::size_t e = eyes; e < count; ++e)
    m_joints[e].rotation =
        TurnTowards(m_joints[e].position, m_joints[e].rotation, m_eyeAxes[e - eyes], goal, eyeShare) * m_joints[e].rotation;
  // Each bone's parent is the joint before it (the eyes': the head), whose new rotation is known here.
  Transform* top = m_all[0]->GetParent();
  SetWorldRotation(*m_all[0], m_joints[0].rotation, top, top ? top->GetRotation() : math::Identity());
  for (std::size_t j = 1; j < count; ++j) {
    // Where a rig has another bone in between, this is not the real parent, and SetWorldRotation
    // sets the world rotation directly.
    const std::size_t parent = j < eyes ? j - 1 : head;
    SetWorldRotation(*m_all[j], m_joints[j].rotation, m_all[parent], m_joints[parent].rotation);
  }
}

void IKSolverLookAt::Register(reflect::Registry& r) {
  r.Record<IKSolverLookAt>("engine::IKSolverLookAt")
      .Field("target", &IKSolverLookAt::target)
      .Field("IKPosition", &IKSolverLookAt::IKPosition)
      .Field("IKPositionWeight", &IKSolverLookAt::IKPositionWeight)
      .Field("bodyWeight", &IKSolverLookAt::bodyWeight)
      .Field("headWeight", &IKSolverLookAt::headWeight)
      .Field("eyesWeight", &IKSolverLookAt::eyesWeight)
      .Field("clampWeight", &IKSolverLookAt::clampWeight)
      .Field("clampWeightHead", &IKSolverLookAt::clampWeightHead)
      .Field("clampWeightEyes", &IKSolverLookAt::clampWeightEyes);
}

void LookAtIK::Register(reflect::Registry& r) {
  r.Component<LookAtIK>("engine::LookAtIK").Field("solver", &LookAtIK::solver);
}

}  // namespace engine
