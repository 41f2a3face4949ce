/*
 * Enters the animation module's types in one call: the clip and controller asset kinds register
 * themselves without the registry, while the enums, behaviours and the Animator go into the
 * registry passed in.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorParameterDriver.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanBodyBones.h"
#include "engine/anim/StateMachineBehaviour.h"

namespace engine {

void RegisterAnimTypes(reflect::Registry& registry) {
  AnimationClip::RegisterKind();
  AnimatorController::RegisterKind();
  RegisterHumanBodyBones(registry);
  StateMachineBehaviour::Register(registry);
  AnimatorParameterDriver::Register(registry);
  Animator::Register(registry);
}

}  // namespace engine
