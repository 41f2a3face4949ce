#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

/// A state behaviour that writes the bool parameter `BoolString`: the enter value on entry, the update
/// value on every pass the state plays, the exit value on exit.
class m_AnimatorSetBool final : public engine::StateMachineBehaviour {
 public:
  std::string BoolString = "StickToGround";
  bool BoolEnterValue = false;
  bool BoolUpdate = false;
  bool BoolExitValue = false;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override {
    animator.SetBool(BoolString, BoolEnterValue);
  }
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override {
    animator.SetBool(BoolString, BoolUpdate);
  }
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override {
    animator.SetBool(BoolString, BoolExitValue);
  }

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
