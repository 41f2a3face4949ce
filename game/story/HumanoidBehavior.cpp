/*
 * Start finds the animator and then runs the default action. SetAction records an action and fades
 * to it, StopAction fades back to None, and ActionEvents passes clip events on to the current
 * table. The handles for the animator, the default action and the table may be empty, and the step
 * that needs one is then skipped.
 */
#include "game/story/HumanoidBehavior.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "game/story/ActionTrigger.h"

namespace Tavik {

void HumanoidBehavior::Start() { Init(); }

void HumanoidBehavior::Init() {
  // Must come before the default action starts, because SetAction plays nothing without an
  // animator.
  m_Animator = GetGameObject()->GetComponent<engine::Animator>();
  SetDefaultState();
}

void HumanoidBehavior::SetDefaultState() {
  if (ActionTrigger* action = DefaultAction.Get()) action->SetAction();
}

void HumanoidBehavior::SetAction(std::string action, ActionTrigger* trigger) {
  // The parameter is moved from here, so the lines below have to read the member.
  ActionPerforming = std::move(action);
  CurrentTrigger = trigger;
  engine::Log::Info(GetName() + " performs " + ActionPerforming);
  if (engine::Animator* animator = m_Animator.Get()) {
    animator->CrossFadeInFixedTime(ActionPerforming, kCrossFade);
    animator->SetBool("Action", true);
  }
}

// ActionPerforming and CurrentTrigger keep their last values after a stop, so they do not tell
// whether an action is still running.
void HumanoidBehavior::StopAction() {
  engine::Log::Info(GetName() + " stops " + ActionPerforming);
  if (engine::Animator* animator = m_Animator.Get()) {
    animator->SetBool("Action", false);
    animator->CrossFadeInFixedTime("None", kCrossFade);
  }
}

void HumanoidBehavior::ActionEvents(std::string str) {
  if (AnimationEventTriggers* table = AnimationTriggers.Get()) table->EventTrigger(std::move(str));
}

void HumanoidBehavior::LookAt(engine::Transform* t, float timer) {
  if (!t) return;
  engine::Transform* self = GetTransform();
  const engine::Quat look = engine::math::LookRotation(t->GetPosition() - self->GetPosition(), engine::math::kUp);
  // Keeping only w and y and normalizing leaves the turn about the vertical axis, so a higher or
  // lower target does not tilt the character. For a target 90 degrees to the side, w and y are
  // equal in size at any height and become 0.707 each.
  const engine::Quat yaw = glm::normalize(engine::Quat(look.w, 0, look.y, 0));
  // With a frame of 0.02 s and a timer of 5, one call covers a tenth of the remaining angle, so
  // the turn slows as it nears the target.
  self->SetRotation(engine::math::Slerp(self->GetRotation(), yaw, engine::Time::DeltaTime() * timer));
}

void HumanoidBehavior::Register(engine::reflect::Registry& r) {
  // LookAt takes two arguments, more than an event list passes; code calls it.
  r.Component<HumanoidBehavior>("Tavik::HumanoidBehavior")
      .Field("CharacterName", &HumanoidBehavior::CharacterName)
      .Field("DefaultAction", &HumanoidBehavior::DefaultAction)
      .Field("ActionPerforming", &HumanoidBehavior::ActionPerforming)
      .Field("CurrentTrigger", &HumanoidBehavior::CurrentTrigger)
      .Field("m_Animator", &HumanoidBehavior::m_Animator)
      .Field("AnimationTriggers", &HumanoidBehavior::AnimationTriggers)
      .Method("SetDefaultState", &HumanoidBehavior::SetDefaultState)
      .Method("StopAction", &HumanoidBehavior::StopAction)
      .Method("ActionEvents", &HumanoidBehavior::ActionEvents);
}

}  // namespace Tavik
