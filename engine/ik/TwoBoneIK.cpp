#include "engine/ik/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

void SolveTwoBone(Transform& upper, Transform& lower, Transform& end, Vec3 goal, Vec3 bendDirection) {
  const Vec3 a = upper.GetPosition(), b = lower.GetPosition(), c = end.GetPosition();
  const float lab = math::Distance(a, b), lbc = math::Distance(b, c);
  if (lab < 1e-5f || lbc < 1e-5f) return;
  Vec3 toGoal = goal - a;
  float d = math::Magnitude(toGoal);
  if (d < 1e-5f) return;
  const Vec3 dirGoal = toGoal / d;
  // Never fully straight nor folded: the bend side must stay defined from frame to frame.
  d = std::clamp(d, std::abs(lab - lbc) + 1e-4f, lab + lbc - 1e-4f);

  // Which way the joint points: its current offset from the line through the chain's ends.
  const Vec3 dirNow = math::Normalize(c - a);
  Vec3 bend = (b - a) - dirNow * math::Dot(b - a, dirNow);
  if (math::Magnitude(bend) < 1e-4f * lab) bend = bendDirection;
  bend = bend - dirGoal * math::Dot(bend, dirGoal);
  bend = math::Normalize(bend);
  if (bend == Vec3(0)) bend = math::Normalize(math::Cross(dirGoal, std::abs(dirGoal.y) < 0.9f ? math::kUp : math::kRight));

  const float cosA = std::clamp((lab * lab + d * d - lbc * lbc) / (2 * lab * d), -1.0f, 1.0f);
  const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
  const Vec3 joint = a + lab * (dirGoal * cosA + bend * sinA);

  upper.SetRotation(math::FromToRotation(b - a, joint - a) * upper.GetRotation());
  const Vec3 jointNow = lower.GetPosition(), endNow = end.GetPosition();
  const Vec3 endGoal = a + dirGoal * d;
  lower.SetRotation(math::FromToRotation(endNow - jointNow, endGoal - jointNow) * lower.GetRotation());
}

}  // namespace engine
