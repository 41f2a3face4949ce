#include "engine/ik/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

void SetWorldRotation(Transform& bone, Quat rotation, const Transform* parent, Quat parentRotation) {
  if (parent && bone.GetParent() == parent)
    bone.SetLocalRotation(math::Inverse(parentRotation) * rotation);
  else
    bone.SetRotation(rotation);
}

LimbRotations SolveTwoBone(Transform& upper, Transform& lower, Transform& end, Vec3 goal, Vec3 bendDirection) {
  const Vec3 a = upper.GetPosition(), b = lower.GetPosition(), c = end.GetPosition();
  LimbRotations out{upper.GetRotation(), lower.GetRotation(), end.GetRotation()};
  const float lab = math::Distance(a, b), lbc = math::Distance(b, c);
  const Vec3 toGoal = goal - a;
  float d = math::Magnitude(toGoal);
  if (lab < 1e-5f || lbc < 1e-5f || d < 1e-5f) return out;
  const Vec3 dirGoal = toGoal / d;
  // Never fully straight nor folded: the bend side must stay defined from frame to frame.
  d = std::clamp(d, std::abs(lab - lbc) + 1e-4f, lab + lbc - 1e-4f);

  // Which way the joint points: its current offset from the line through the chain's ends.
  const Vec3 dirNow = math::Normalize(c - a);
  Vec3 bend = (b - a) - dirNow * math::Dot(b - a, dirNow);
  if (math::Magnitude(bend) < 1e-4f * lab) bend = bendDirection;
  bend = math::Normalize(bend - dirGoal * math::Dot(bend, dirGoal));
  if (bend == Vec3(0)) bend = math::Normalize(math::Cross(dirGoal, std::abs(dirGoal.y) < 0.9f ? math::kUp : math::kRight));

  const float cosA = std::clamp((lab * lab + d * d - lbc * lbc) / (2 * lab * d), -1.0f, 1.0f);
  const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
  const Vec3 joint = a + lab * (dirGoal * cosA + bend * sinA);

  // The turn of the upper bone moves the rest of the limb rigidly; the lower bone then aims the end.
  const Quat turnUpper = math::FromToRotation(b - a, joint - a);
  const Vec3 endMoved = a + turnUpper * (c - a);
  const Quat turnLower = math::FromToRotation(endMoved - joint, a + dirGoal * d - joint);
  const Quat parentRotation = upper.GetParent() ? upper.GetParent()->GetRotation() : math::Identity();
  out.upper = turnUpper * out.upper;
  out.lower = turnLower * turnUpper * out.lower;
  out.end = turnLower * turnUpper * out.end;
  SetWorldRotation(upper, out.upper, upper.GetParent(), parentRotation);
  SetWorldRotation(lower, out.lower, &upper, out.upper);
  return out;
}

}  // namespace engine
