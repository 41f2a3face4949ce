/*
 * Fits the feet to the ground by probing below them, smoothing the heights found, and then moving
 * hips, legs and feet in that order. ProbeFeet measures ground height relative to the character's
 * base; ModifyPose glides its stored offsets towards those heights and applies them scaled by
 * `weight`. The offsets carry over from one call to the next, while the bone list is rebuilt each
 * time.
 */
#include "engine/ik/GrounderFBBIK.h"

#include <algorithm>
#include <cmath>

#include "engine/ik/IKCharacter.h"
#include "engine/ik/TwoBoneIK.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Registry.h"

namespace engine {

void GrounderFBBIK::ProbeFeet(const Transform& root, const Vec3 (&feet)[2], float (&offsets)[2], Vec3 (&normals)[2]) const {
  const Vec3 up = root.Up();
  const float base = math::Dot(root.GetPosition(), up);
  Vec3 origins[2];
  // Slides the ray's start along up to `maxStep` above the base, whatever height the animated foot
  // has. With base 2, maxStep 0.5 and a foot at 2.1 it moves up 0.4 to 2.5, and a ray of length 1
  // then reaches down to 1.5.
  for (int i = 0; i < 2; ++i) origins[i] = feet[i] + up * (base + maxStep - math::Dot(feet[i], up));
  // Both feet in one query of the world.
  RaycastHit first[2];
  Physics::RaycastMany(origins, -up, first, 2 * maxStep, layers, QueryTriggerInteraction::Ignore);
  for (int i = 0; i < 2; ++i) {
    if (!first[i].collider) continue;
    if (!first[i].transform || !first[i].transform->IsChildOf(root)) {
      offsets[i] = math::Dot(first[i].point, up) - base;
      normals[i] = first[i].normal;
      continue;
    }
    // The nearest hit is the character itself: look past its own colliders.
    for (const RaycastHit& hit :
         Physics::RaycastAll(origins[i], -up, 2 * maxStep, layers, QueryTriggerInteraction::Ignore)) {
      if (hit.transform && hit.transform->IsChildOf(root)) continue;  // the character's own colliders
      offsets[i] = math::Dot(hit.point, up) - base;
      normals[i] = hit.normal;
      // The first hit outside the character wins, so this counts on the hits coming nearest first.
      break;
    }
  }
}

void GrounderFBBIK::ModifyPose(float dt) {
  Animator* animator = CharacterAnimator(*this, m_animator);
  if (!animator) return;
  const HumanBodyBones legs[2][3] = {
      {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot},
      {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot}};
  Transform* hips = animator->GetBoneTransform(HumanBodyBones::Hips);
  std::vector<Transform*>& bones = m_bones;
  // Layout: hips at 0, left leg at 1 to 3, right leg at 4 to 6. The indices below depend on it.
  bones.assign(1, hips);
  for (const auto& leg : legs)
    for (HumanBodyBones b : leg) bones.push_back(animator->GetBoneTransform(b));
  // One missing bone skips the whole solve, before the cache is begun and without changing the
  // offsets.
  if (std::find(bones.begin(), bones.end(), nullptr) != bones.end()) return;
  m_cache.Begin(bones);
  const Transform& root = *animator->GetTransform();
  const Vec3 up = root.Up();
  const float w = math::Clamp01(weight);
  // Exponential smoothing makes the glide independent of frame rate for a steady target: at speed
  // 10, one step of 0.1 s covers about 63%, and so do two of 0.05 s.
  const float footBlend = 1 - std::exp(-footSpeed * dt), pelvisBlend = 1 - std::exp(-pelvisSpeed * dt);
  Vec3 normals[2] = {up, up};
  const Vec3 feet[2] = {bones[3]->GetPosition(), bones[6]->GetPosition()};
  // A foot without ground in reach keeps target 0 and normal `up`, so its offset glides back to
  // none.
  float targets[2] = {0, 0};
  ProbeFeet(root, feet, targets, normals);
  for (int i = 0; i < 2; ++i) m_footOffset[i] += (targets[i] - m_footOffset[i]) * footBlend;
  // The 0 in the minimum means the hips are only ever lowered. Settled offsets of -0.2 and 0.1
  // give a pelvis offset of -0.2, leaving lifts of 0 and 0.3 for the legs.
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
      // Dot products of 0.9999 and more, slopes under about 0.8 degrees, count as flat.
      // Multiplying on the left tilts the foot in world space on top of its animated rotation, and
      // the Slerp from identity applies only the `tilt` share of the angle.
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
