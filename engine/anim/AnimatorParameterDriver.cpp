/*
 * Writes a fixed number into one animator parameter as a state is entered or exited. Both
 * callbacks end in Apply, which looks the parameter up in the animator's current controller and
 * picks the setter that fits its declared type.
 */
#include "engine/anim/AnimatorParameterDriver.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/reflect/Registry.h"

namespace engine {

void AnimatorParameterDriver::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
  if (setOnEnter) Apply(animator, enterValue);
}

void AnimatorParameterDriver::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
  if (setOnExit) Apply(animator, exitValue);
}

void AnimatorParameterDriver::Apply(Animator& animator, float value) const {
  const auto c = animator.GetController();
  // The parameter's type is known only through the controller, so without one the value is
  // dropped.
  if (!c) return;
  const int i = c->FindParameter(parameter);
  if (i < 0) {
    animator.SetBool(parameter, value != 0);  // logs the missing name once
    return;
  }
  switch (c->parameters[static_cast<std::size_t>(i)].type) {
    case AnimatorControllerParameterType::Float: animator.SetFloat(parameter, value); break;
    // Rounds to the nearest integer with halves away from zero: 2.5 becomes 3 and -2.5 becomes -3,
    // where a plain cast would give 2 and -2.
    case AnimatorControllerParameterType::Int: animator.SetInteger(parameter, static_cast<int>(std::lround(value))); break;
    case AnimatorControllerParameterType::Bool:
    case AnimatorControllerParameterType::Trigger: animator.SetBool(parameter, value != 0); break;
  }
}

void AnimatorParameterDriver::Register(reflect::Registry& r) {
  r.Component<AnimatorParameterDriver>("engine::AnimatorParameterDriver")
      .Base<StateMachineBehaviour>()
      .Field("parameter", &AnimatorParameterDriver::parameter)
      .Field("setOnEnter", &AnimatorParameterDriver::setOnEnter)
      .Field("enterValue", &AnimatorParameterDriver::enterValue)
      .Field("setOnExit", &AnimatorParameterDriver::setOnExit)
      .Field("exitValue", &AnimatorParameterDriver::exitValue);
}

}  // namespace engine
