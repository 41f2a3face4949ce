#pragma once
// Keeps a standing character's feet on uneven ground after the animation: a ray straight down under
// each foot (through `layers`, ignoring trigger volumes and the character's own colliders) finds the
// ground within `maxStep` above or below the character's base; the hips drop to let the lower foot
// reach, each leg is solved as a two-bone chain to put its foot on the ground, and the feet tilt to the
// ground's slope. Offsets glide at `footSpeed` and `pelvisSpeed` (per second) so steps do not pop.
// `weight` 0..1 scales the whole effect (the character motor lowers it in the air).

#include <vector>

#include "engine/anim/PoseModifier.h"
#include "engine/core/Ref.h"
#include "engine/ik/IKPoseCache.h"

namespace engine {

class Animator;
class Transform;

class GrounderFBBIK final : public PoseModifier {
 public:
  static constexpr int kOrder = 0;
  GrounderFBBIK() : PoseModifier(kOrder) {}

  float weight = 1;
  int layers = 1;           ///< layer mask of the ground (bit l for layer l)
  float maxStep = 0.5f;     ///< units above or below the base that a foot may be moved
  float footSpeed = 10;
  float pelvisSpeed = 5;
  float footRotationWeight = 1;

  /// The foot offsets of the last solve (units along the character's up), for tests and debugging.
  float LeftFootOffset() const { return m_footOffset[0]; }
  float RightFootOffset() const { return m_footOffset[1]; }
  float PelvisOffset() const { return m_pelvisOffset; }

  void ModifyPose(float dt) override;

  static void Register(reflect::Registry& r);

 private:
  /// The ground under each foot: its height above the base along up and its normal, where found (the
  /// others are left as they are).
  void ProbeFeet(const Transform& root, const Vec3 (&feet)[2], float (&offsets)[2], Vec3 (&normals)[2]) const;

  float m_footOffset[2] = {0, 0};
  float m_pelvisOffset = 0;
  IKPoseCache m_cache;
  Ref<Animator> m_animator;  ///< the character's, found on first use
  std::vector<Transform*> m_bones;  ///< scratch, valid during one solve
};

}  // namespace engine
