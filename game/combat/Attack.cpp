/*
 * Entry caches the fighter's parts and hands the hit box a new hit record, so it must run before
 * the other callbacks, which rely on both. Each update then turns the state's normalised time into
 * the hit window and rotation lock, publishes them as animator bools, and checks the combat
 * driver's AttackInput for a chain. CombatMechanics reads the attack bools back to refuse a first
 * attack during a swing.
 */
#include "game/combat/Attack.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "game/combat/CombatMechanics.h"
#include "game/combat/HitBox.h"

namespace Tavik {

namespace {

HitBox* HitBoxOf(const engine::Ref<CombatMechanics>& combat) {
  const CombatMechanics* c = combat.Get();
  return c ? c->m_HitBox.Get() : nullptr;
}

}  // namespace

void Attack::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  Refference(animator);
  AttackModeHandler(animator, true);
}

void Attack::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int) {
  // Repeated each update so the bools return if another attack state's exit cleared them while
  // this one plays; Attacking then narrows IsAttacking to the hit window.
  AttackModeHandler(animator, true);
  Attacking(stateInfo, animator);
  CheckNextAttack(stateInfo, animator);
}

void Attack::OnStateMove(engine::Animator&, const engine::AnimatorStateInfo& stateInfo, int) {
  const float t = stateInfo.normalizedTime;
  if (engine::Rigidbody* body = m_Rigidbody.Get(); body && t > Range.min && t < Range.max)
    body->AddRelativeForce(Direction, m_ForceMode);
}

void Attack::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  if (HitBox* box = HitBoxOf(m_CombatMechanics)) box->_state = ColliderState::Closed;
  AttackModeHandler(animator, false);
}

void Attack::Refference(engine::Animator& animator) {
  engine::GameObject* go = animator.GetGameObject();
  m_CombatMechanics = go->GetComponent<CombatMechanics>();
  m_Rigidbody = go->GetComponent<engine::Rigidbody>();
  // With hitPause 0.1 and a window of 0.25 to 0.5 this gives 0.35; the override replaces the
  // window's length, but the pause is still added.
  hitData.RecoverTime =
      hitData.hitPause + (hitData.overrideRecoverTime ? hitData.RecoveTimeOverride : AttackRange.max - AttackRange.min);
  // Enemy is the attacker as the victim sees it: CharacterHealth turns towards it and slows it
  // too. It must be set before the copy below.
  hitData.Enemy = &animator;
  // A fresh record per entry: a victim still reading the previous swing's record keeps it.
  m_shared = std::make_shared<HitData>(hitData);
  if (CombatMechanics* combat = m_CombatMechanics.Get()) combat->InitHitBox(m_shared);
  ToNext = false;
}

void Attack::AttackModeHandler(engine::Animator& animator, bool val) {
  animator.SetBool("AttackMode", val);
  animator.SetBool("IsAttacking", val);
}

void Attack::Attacking(const engine::AnimatorStateInfo& stateInfo, engine::Animator& animator) {
  const float t = stateInfo.normalizedTime;
  isAttacking = t > AttackRange.min && t < AttackRange.max;
  FreezeRotation = t > kFreezeFrom && t < kFreezeTo;
  // Written every update, so inside the window a Colliding box goes back to Open until a later
  // test marks it again.
  if (HitBox* box = HitBoxOf(m_CombatMechanics)) box->_state = isAttacking ? ColliderState::Open : ColliderState::Closed;
  animator.SetBool("IsAttacking", isAttacking);
  animator.SetBool("FreezeRotation", FreezeRotation);
}

void Attack::CheckNextAttack(const engine::AnimatorStateInfo& stateInfo, engine::Animator& animator) {
  CombatMechanics* combat = m_CombatMechanics.Get();
  // Requests are not remembered: with NextAttackTime 0.6, an AttackInput that is true at 0.4 but
  // false from 0.6 on chains nothing.
  if (!combat || !combat->AttackInput) return;
  if (stateInfo.normalizedTime > NextAttackTime && !ToNext) {
    if (!NextAttack.empty()) {
      animator.CrossFadeInFixedTime(NextAttack, CombatMechanics::kAttackFade);
      combat->PlayerRotationTowardsEnemy();
    }
    // Without this latch, a held request would restart the cross-fade on every update while this
    // state fades out.
    ToNext = true;
  }
}

void Attack::Register(engine::reflect::Registry& r) {
  r.Component<Attack>("Tavik::Attack")
      .Base<engine::StateMachineBehaviour>()
      .Field("AttackRange", &Attack::AttackRange)
      .Field("NextAttackTime", &Attack::NextAttackTime)
      .Field("NextAttack", &Attack::NextAttack)
      .Field("hitData", &Attack::hitData)
      .Field("Range", &Attack::Range)
      .Field("m_ForceMode", &Attack::m_ForceMode)
      .Field("Direction", &Attack::Direction);
}

}  // namespace Tavik
