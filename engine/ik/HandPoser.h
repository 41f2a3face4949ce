#pragma once
// Shapes the fingers of a hand like a pose: on the hand bone, each finger bone below it turns towards
// the local rotation of the bone of the same name below `poseRoot`, or else of the same finger of the
// other hand ("LeftIndexProximal" for "RightIndexProximal"), so a one-handed pose serves both hands.
// Runs after the arm solvers; off without a pose root or while disabled (the animation's fingers then
// stay).

#include <string>
#include <vector>

#include "engine/anim/PoseModifier.h"
#include "engine/core/Ref.h"
#include "engine/ik/IKPoseCache.h"

namespace engine {

class Transform;

class HandPoser final : public PoseModifier {
 public:
  static constexpr int kOrder = 30;
  HandPoser() : PoseModifier(kOrder) {}

  Ref<Transform> poseRoot;
  float weight = 1;  ///< 0..1

  void ModifyPose(float dt) override;

  static void Register(reflect::Registry& r);

 private:
  void Match(Transform& pose);

  ObjectId m_matchedRoot;
  std::vector<std::pair<ObjectId, ObjectId>> m_pairs;  ///< finger bone, pose bone
  IKPoseCache m_cache;
};

}  // namespace engine
