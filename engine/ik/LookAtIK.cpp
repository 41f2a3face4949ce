#include "engine/ik/LookAtIK.h"

#include "engine/ik/IKCharacter.h"
#include "engine/reflect/Registry.h"

namespace engine {
namespace {

/// Share of a weight left at angle `degrees` from the character's forward for clamp weight `clamp`.
float Clamped(float clamp, float degrees) {
  if (clamp <= 0) return 1;
  return math::Clamp01(1 - math::Clamp01(clamp) * degrees / 90.0f);
}

}  // namespace

bool LookAtIK::Bind() {
  m_spine.clear();
  m_eyes.clear();
  m_all.clear();
  m_head = nullptr;
  Animator* animator = CharacterAnimator(*this);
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
  if (m_headAxis == Vec3(0)) {
    const Vec3 forward = animator->GetTransform()->Forward();
    m_headAxis = math::Inverse(m_head->GetRotation()) * forward;
    m_eyeAxes.clear();
    for (Transform* eye : m_eyes) m_eyeAxes.push_back(math::Inverse(eye->GetRotation()) * forward);
  }
  return true;
}

void LookAtIK::Turn(Transform& bone, const Transform& aim, Vec3 aimAxis, Vec3 goal, float amount) const {
  if (amount <= 0) return;
  const Vec3 looking = aim.GetRotation() * aimAxis;
  const Vec3 wanted = goal - aim.GetPosition();
  if (math::Magnitude(wanted) < 1e-5f) return;
  const Quat turn = math::FromToRotation(looking, wanted);
  bone.SetRotation(math::Slerp(math::Identity(), turn, amount) * bone.GetRotation());
}

void LookAtIK::ModifyPose(float /*dt*/) {
  if (!Bind()) return;
  m_cache.Begin(m_all);
  const float w = math::Clamp01(solver.IKPositionWeight);
  if (w > 0) {
    const Vec3 goal = solver.GoalPosition();
    const Vec3 forward = CharacterAnimator(*this)->GetTransform()->Forward();
    const float angle = math::Angle(forward, goal - m_head->GetPosition());
    // The spine shares its part of the turn: each bone takes its part of what is still left.
    const float body = w * math::Clamp01(solver.bodyWeight) * Clamped(solver.clampWeight, angle);
    const std::size_t n = m_spine.size();
    for (std::size_t i = 0; i < n; ++i)
      Turn(*m_spine[i], *m_head, m_headAxis, goal, body / static_cast<float>(n - i));
    Turn(*m_head, *m_head, m_headAxis, goal, w * math::Clamp01(solver.headWeight) * Clamped(solver.clampWeightHead, angle));
    const float eyes = w * math::Clamp01(solver.eyesWeight) * Clamped(solver.clampWeightEyes, angle);
    for (std::size_t i = 0; i < m_eyes.size(); ++i) Turn(*m_eyes[i], *m_eyes[i], m_eyeAxes[i], goal, eyes);
  }
  m_cache.End(m_all);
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
