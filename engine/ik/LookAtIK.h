#pragma once
// Turns a character's spine, head and eyes towards a point after the animation, by the weights of its
// solver. Bones come from the character's Animator (Spine, Chest, UpperChest, Neck, Head, LeftEye,
// RightEye, those the rig has). The forward of the head and eyes is taken as the character's forward
// at the first solve.

#include <vector>

#include "engine/anim/PoseModifier.h"
#include "engine/core/Ref.h"
#include "engine/ik/IKPoseCache.h"
#include "engine/ik/IKSolverLookAt.h"

namespace engine {

class Animator;
class Transform;

class Transform;

class LookAtIK final : public PoseModifier {
 public:
  static constexpr int kOrder = 10;
  LookAtIK() : PoseModifier(kOrder) {}

  IKSolverLookAt solver;

  void ModifyPose(float dt) override;

  static void Register(reflect::Registry& r);

 private:
  struct Joint {
    Vec3 position;
    Quat rotation;
  };
  bool Bind();
  void Solve(float weight);
  /// The share `amount` of the turn that points `aimAxis` of a bone at `goal`.
  static Quat TurnTowards(Vec3 aimPosition, Quat aimRotation, Vec3 aimAxis, Vec3 goal, float amount);

  std::vector<Transform*> m_spine;  ///< valid during one solve only
  Transform* m_head = nullptr;
  std::vector<Transform*> m_eyes;
  std::vector<Transform*> m_all;  ///< spine, head, eyes
  std::vector<Joint> m_joints;
  Vec3 m_headAxis{0};  ///< forward of the head in its own frame
  std::vector<Vec3> m_eyeAxes;
  IKPoseCache m_cache;
  Ref<Animator> m_animator;  ///< the character's, found on first use
};

}  // namespace engine
