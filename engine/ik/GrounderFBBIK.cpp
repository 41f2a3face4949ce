#include "engine/ik/GrounderFBBIK.h"

#include <algorithm>
#include <cmath>

#include "engine/ik/IKCharacter.h"
#include "engine/ik/TwoBoneIK.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Registry.h"

namespace engine {

bool GrounderFBBIK::Probe(const Transform& root, Vec3 foot, float& offset, Vec3& normal) const {
  const Vec3 up = root.Up();
  const float base = math::Dot(root.GetPosition(), up);
  const Vec3 origin = foot + up * (base + maxStep - math::Dot(foot, up));
  RaycastHit first;
  if (!Physics::Raycast(origin, -up, first, 2 * maxStep, layers, QueryTriggerInteraction::Ignore)) return false;
  if (!first.transform || !first.transform->IsChildOf(root)) {
    offset = math::Dot(first.point, up) - base;
    normal = first.normal;
    return true;
  }
  // The nearest hit is the character itself: look past its own colliders.
  for (const RaycastHit& hit : Physics::RaycastAll(origin, -up, 2 * maxStep, layers, QueryTriggerInteraction::Ignore)) {
    if (hit.transform && hit.transform->IsChildOf(root)) continue;  // the character's own colliders
    offset = math::Dot(hit.point, up) - base;
    normal = hit.normal;
    return true;
  }
  return false;
}

void GrounderFBBIK::ModifyPose(float dt) {
  Animator* animator = CharacterAnimator(*this, m_animator);
  if (!animator) return;
  const HumanBodyBones legs[2][3] = {
      {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot},
      {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot}};
  Transform* hips = animator->GetBoneTransform(HumanBodyBones::Hips);
  std::vector<Transform*>& bones = m_bones;
  bones.assign(1, hips);
  for (const auto& leg : legs)
    for (HumanBodyBones b : leg) bones.push_back(animator->GetBoneTransform(b));
  if (std::find(bones.begin(), bones.end(), nullptr) != bones.end()) return;
  m_cache.Begin(bones);
  const Transform& root = *animator->GetTransform();
  const Vec3 up = root.Up();
  const float w = math::Clamp01(weight);
  const float footBlend = 1 - std::exp(-footSpeed * dt), pelvisBlend = 1 - std::exp(-pelvisSpeed * dt);
  Vec3 normals[2] = {up, up};
  for (int i = 0; i < 2; ++i) {
    float target = 0;
    Probe(root, bones[3 + 3 * static_cast<std::size_t>(i)]->GetPosition(), target, normals[i]);
    m_footOffset[i] += (target - m_footOffset[i]) * footBlend;
  }
  m_pelvisOffset += (std::min({0.0f, m_footOffset[0], m_footOffset[1]}) - m_pelvisOffset) * pelvisBlend;
  // On flat ground nothing is left to do: the animation's feet are on it already.
  constexpr float kNoOffset = 5e-4f, kFlat = 0.9999f;
  if (w > 0) {
    if (std::abs(m_pelvisOffset) > kNoOffset) hips->SetPosition(hips->GetPosition() + up * (m_pelvisOffset * w));
    for (int i = 0; i < 2; ++i) {
      Transform& upper = *bones[1 + 3 * static_cast<std::size_t>(i)];
      Transform& lower = *bones[2 + 3 * static_cast<std::size_t>(i)];
      Transform& foot = *bones[3 + 3 * static_cast<std::size_t>(i)];
      // The hips moved the foot down with them; lift it by what its own ground asks beyond that.
      const float lift = (m_footOffset[i] - m_pelvisOffset) * w;
      if (std::abs(lift) > kNoOffset) SolveTwoBone(upper, lower, foot, foot.GetPosition() + up * lift, root.Forward());
      const float tilt = w * math::Clamp01(footRotationWeight);
      if (tilt > 0 && math::Dot(up, normals[i]) < kFlat)
        foot.SetRotation(math::Slerp(math::Identity(), math::FromToRotation(up, normals[i]), tilt) * foot.GetRotation());
    }
  }
  m_cache.End(bones);
}

void GrounderFBBIK::Register(reflect::Registry& r) {
  r.Component<GrounderFBBIK>("engine::GrounderFBBIK")
      .Field("weight", &GrounderFBBIK::weight)
      .Field("layers", &GrounderFBBIK::layers)
      .Field("maxStep", &GrounderFBBIK::maxStep)
      .Field("footSpeed", &GrounderFBBIK::footSpeed)
      .Field("pelvisSpeed", &GrounderFBBIK::pelvisSpeed)
      .Field("footRotationWeight", &GrounderFBBIK::footRotationWeight);
}

}  // namespace engine
