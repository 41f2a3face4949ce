#pragma once
// A state behaviour that sets one parameter when its state is entered and when it is exited, so graphs
// can keep flags like "Jumping" or "Interacting" true exactly while some states play:
//
//   { "type": "engine::AnimatorParameterDriver", "parameter": "Jumping", "enterValue": 1, "setOnExit": false }
//
// Values are numbers: a bool or trigger parameter is set when the value is not 0 and cleared when it is 0.

#include <string>

#include "engine/anim/StateMachineBehaviour.h"

namespace engine {

class AnimatorParameterDriver final : public StateMachineBehaviour {
 public:
  std::string parameter;
  bool setOnEnter = true;
  float enterValue = 1;
  bool setOnExit = true;
  float exitValue = 0;

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& info, int layer) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& info, int layer) override;

  static void Register(reflect::Registry& r);

 private:
  void Apply(Animator& animator, float value) const;
};

}  // namespace engine
