#include "game/combat/AnimatorRotateToTarget.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "game/combat/AIController.h"

namespace Tavik {

namespace {

/// The yaw part of the look rotation from `from` towards `to` (the identity when they coincide): its
/// x and z dropped, then normalised again so that a target above or below turns as much as a level one.
engine::Quat YawTowards(engine::Vec3 from, engine::Vec3 to) {
  const engine::Quat look = engine::math::LookRotation(to - from);
  return glm::normalize(engine::Quat(look.w, 0, look.y, 0));
}

}  // namespace

void AnimatorRotateToTarget::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  controller = animator.GetGameObject()->GetComponent<AIController>();
}

void AnimatorRotateToTarget::OnStateMove(engine::Animator&, const engine::AnimatorStateInfo& stateInfo, int) {
  const AIController* ai = controller.Get();
  const engine::Transform* player = ai ? ai->Player.Get() : nullptr;
  if (!player) return;
  engine::Transform& self = *ai->GetTransform();
  const float factor = engine::Time::DeltaTime() * RotationSpeed * Curve.Evaluate(stateInfo.normalizedTime);
  self.SetRotation(engine::math::Slerp(self.GetRotation(), YawTowards(self.GetPosition(), player->GetPosition()), factor));
}

void AnimatorRotateToTarget::Register(engine::reflect::Registry& r) {
  r.Component<AnimatorRotateToTarget>("Tavik::AnimatorRotateToTarget")
      .Base<engine::StateMachineBehaviour>()
      .Field("RotationSpeed", &AnimatorRotateToTarget::RotationSpeed)
      .Field("Curve", &AnimatorRotateToTarget::Curve)
      .Field("controller", &AnimatorRotateToTarget::controller);
}

}  // namespace Tavik
