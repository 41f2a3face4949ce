/*
 * Starts a combo's first attack and serves the attack states that carry it on. Attack refreshes
 * its flags from the animator before testing them, while the states call back to pass their hit
 * record to the hit box and to turn the fighter to the nearest collider as they chain.
 */
#include "game/combat/CombatMechanics.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Registry.h"
#include "game/frame/TavikMethods.h"

namespace Tavik {

void CombatMechanics::Attack() {
  AnimatorHandler();
  // AttackInput is not cleared here, so a held request is tried again on each call; the bools set
  // by the attack state are what stop it restarting the swing.
  if (!AttackInput || AttackMode || isAttacking || DamageReceiving) return;
  PlayerRotationTowardsEnemy();
  if (engine::Animator* animator = m_Animator.Get()) animator->CrossFadeInFixedTime(kFirstAttack, kAttackFade);
}

void CombatMechanics::AnimatorHandler() {
  const engine::Animator* animator = m_Animator.Get();
  // Without an animator the flags keep their last values.
  if (!animator) return;
  AttackMode = animator->GetBool("AttackMode");
  isAttacking = animator->GetBool("IsAttacking");
  DamageReceiving = animator->GetBool("DamageReceiving");
}

void CombatMechanics::InitHitBox(std::shared_ptr<HitData> Data) {
  if (HitBox* box = m_HitBox.Get()) box->hitData = std::move(Data);
}

void CombatMechanics::PlayerRotationTowardsEnemy() {
  engine::Transform& self = *GetTransform();
  const std::vector<engine::Collider*> found = engine::Physics::OverlapSphere(
      self.GetPosition(), ShpereRadius, layerMask, engine::QueryTriggerInteraction::Ignore);
  // With nobody in range the heading stays as it is and the attack still goes ahead.
  if (found.empty()) return;
  if (engine::Transform* nearest = TavikMethods::GetClosestTranfrom(found, self))
    TavikMethods::LookAt(nearest->GetPosition(), self);
}

void CombatMechanics::Register(engine::reflect::Registry& r) {
  r.Component<CombatMechanics>("Tavik::CombatMechanics")
      .Field("m_HitBox", &CombatMechanics::m_HitBox)
      .Field("AttackInput", &CombatMechanics::AttackInput)
      .Field("ShpereRadius", &CombatMechanics::ShpereRadius)
      .Field("layerMask", &CombatMechanics::layerMask)
      .Method("PlayerRotationTowardsEnemy", &CombatMechanics::PlayerRotationTowardsEnemy);
}

}  // namespace Tavik
