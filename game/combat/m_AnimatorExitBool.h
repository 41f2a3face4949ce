#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

/// A state behaviour that clears the bool parameter `BoolString` when the state is left (damage
/// reactions end this way). It never writes true.
class m_AnimatorExitBool final : public engine::StateMachineBehaviour {
 public:
  std::string BoolString;

  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override {
    animator.SetBool(BoolString, false);
  }

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
