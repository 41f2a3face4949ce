#include "game/story/ActionTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"
#include "game/player/StateIK.h"
#include "game/story/HumanoidBehavior.h"

namespace Tavik {

HumanoidBehavior* ActionTrigger::Performer() {
  if (IsPlayer && !Behavior)
    if (GameManager* gm = GameManager::Instance())
      if (engine::GameObject* player = gm->PlayerObject()) Behavior = player->GetComponent<HumanoidBehavior>();
  return Behavior.Get();
}

void ActionTrigger::SetAction() { SetAction(ActionToPerform); }

void ActionTrigger::SetAction(std::string s) {
  PositionSet = false;
  timer = 0;
  HumanoidBehavior* performer = Performer();
  if (!performer) return;  // scene data must name one; nothing to play the action
  performer->SetAction(std::move(s), this);
  // An action without callbacks leaves the previous table in place.
  if (AnimationEventTriggers* events = AnimationEvents.Get()) performer->AnimationTriggers = events;
  if (StateIK* ik = Ik.Get()) ik->SetIk(true);
  if (TeleportPosition) AddUpdate();
  OnActionStart.Invoke();
}

void ActionTrigger::StopAction() {
  if (HumanoidBehavior* performer = Performer()) performer->StopAction();
  if (StateIK* ik = Ik.Get()) ik->SetIk(false);
  OnActionStop.Invoke();
}

// A placement phase that starts again while one runs restarts the timer; it must not stand on the list
// twice, or the performer would glide at twice the rate.
void ActionTrigger::AddUpdate() {
  if (m_placing) return;
  m_placing = true;
  IUpdateOptimizer::AddUpdate();
}

void ActionTrigger::RemoveUpdate() {
  if (!m_placing) return;
  m_placing = false;
  IUpdateOptimizer::RemoveUpdate();
}

void ActionTrigger::TickUpdate() {
  if (PositionSet) return;
  HumanoidBehavior* performer = Behavior.Get();
  engine::Transform* point = TeleportPosition.Get();
  if (!performer || !point) return FinishPlacement();
  engine::Transform* body = performer->GetTransform();
  const float dt = engine::Time::DeltaTime();
  if (!Lerp) {
    // Held on the point every frame, over physics and root motion, while the action's animation starts.
    body->SetPositionAndRotation(point->GetPosition(), point->GetRotation());
    timer += dt;
    if (timer >= PositionSetTimer) FinishPlacement();
    return;
  }
  // An exponential glide: it ends with its timer whether or not it arrived.
  const float f = engine::math::Clamp01(dt * LerpSpeed);
  body->SetPositionAndRotation(engine::math::Lerp(body->GetPosition(), point->GetPosition(), f),
                               engine::math::Slerp(body->GetRotation(), point->GetRotation(), dt * LerpSpeed));
  timer += dt;
  if (timer >= PositionLerpTimer) FinishPlacement();
}

void ActionTrigger::FinishPlacement() {
  PositionSet = true;
  RemoveUpdate();
}

void ActionTrigger::Register(engine::reflect::Registry& r) {
  r.Component<ActionTrigger>("Tavik::ActionTrigger")
      .Field("IsPlayer", &ActionTrigger::IsPlayer)
      .Field("ActionToPerform", &ActionTrigger::ActionToPerform)
      .Field("Behavior", &ActionTrigger::Behavior)
      .Field("AnimationEvents", &ActionTrigger::AnimationEvents)
      .Field("TeleportPosition", &ActionTrigger::TeleportPosition)
      .Field("Lerp", &ActionTrigger::Lerp)
      .Field("LerpSpeed", &ActionTrigger::LerpSpeed)
      .Field("Ik", &ActionTrigger::Ik)
      .Field("OnActionStart", &ActionTrigger::OnActionStart)
      .Field("OnActionStop", &ActionTrigger::OnActionStop)
      .Field("PositionSetTimer", &ActionTrigger::PositionSetTimer)
      .Field("PositionLerpTimer", &ActionTrigger::PositionLerpTimer)
      .Field("PositionSet", &ActionTrigger::PositionSet)
      .Field("timer", &ActionTrigger::timer)
      .Method("SetAction", static_cast<void (ActionTrigger::*)()>(&ActionTrigger::SetAction))
      .Method("SetAction", static_cast<void (ActionTrigger::*)(std::string)>(&ActionTrigger::SetAction))
      .Method("StopAction", &ActionTrigger::StopAction);
}

}  // namespace Tavik
