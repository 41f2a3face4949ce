#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Ref.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class AIController;

/// A state behaviour for computer-controlled fighters: while its state plays, turns the fighter about
/// the vertical axis towards its AIController's player, each motion callback by a slerp of factor
/// frame time × RotationSpeed × Curve(normalised time). Does nothing on an object without an
/// AIController or before the AI has found the player.
class AnimatorRotateToTarget final : public engine::StateMachineBehaviour {
 public:
  float RotationSpeed = 5;
  /// Scales the turn over the state's normalised time (a curve without keys gives 0: no turn).
  engine::AnimationCurve Curve;
  engine::Ref<AIController> controller;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateMove(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
