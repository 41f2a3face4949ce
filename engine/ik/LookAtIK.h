#pragma once
// Turns a character's spine, head and eyes towards a point after the animation, by the weights of its
// solver. Bones come from the character's Animator (Spine, Chest, UpperChest, Neck, Head, LeftEye,
// RightEye, those the rig has). The forward of the head and eyes is taken as the character's forward
// at the first solve.

#include "engine/anim/PoseModifier.h"
#include "engine/ik/IKPoseCache.h"
#include "engine/ik/IKSolverLookAt.h"

namespace engine {

class Transform;

class LookAtIK final : public PoseModifier {
 public:
  static constexpr int kOrder = 10;
  LookAtIK() : PoseModifier(kOrder) {}

  IKSolverLookAt solver;

  void ModifyPose(float dt) override;

  static void Register(reflect::Registry& r);

 private:
  bool Bind();
  void Turn(Transform& bone, const Transform& aim, Vec3 aimAxis, Vec3 goal, float amount) const;

  std::vector<Transform*> m_spine;  ///< valid during one solve only
  Transform* m_head = nullptr;
  std::vector<Transform*> m_eyes;
  std::vector<Transform*> m_all;
  Vec3 m_headAxis{0};  ///< forward of the head in its own frame
  std::vector<Vec3> m_eyeAxes;
  IKPoseCache m_cache;
};

}  // namespace engine
