#pragma once
// An attack animator state: while the swing plays it opens the fighter's hit box inside the hit window,
// locks rotation in the middle of the swing, pushes the fighter's body inside the force window and
// chains into the combo's next state when an attack is requested late enough (once per entry). Leaving
// the state closes the hit box, even when the swing was cut short.

#include <memory>
#include <string>

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/HitData.h"
#include "game/frame/MinMax.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class CombatMechanics;

class Attack final : public engine::StateMachineBehaviour {
 public:
  /// Normalised times between which the rotation lock holds.
  static constexpr float kFreezeFrom = 0.1f;
  static constexpr float kFreezeTo = 0.85f;

  /// Hit window (normalised time, both ends open).
  MinMax AttackRange{0, 1};
  /// Normalised time after which a request chains into NextAttack.
  float NextAttackTime = 0;
  /// The combo's next state; empty ends the combo.
  std::string NextAttack;
  HitData hitData;
  /// Force window (normalised time, both ends open).
  MinMax Range{0, 1};
  engine::ForceMode m_ForceMode = engine::ForceMode::Force;
  /// The force, in the body's own axes.
  engine::Vec3 Direction{0};

  bool isAttacking = false;
  bool FreezeRotation = false;
  bool ToNext = false;
  engine::Ref<engine::Rigidbody> m_Rigidbody;
  engine::Ref<CombatMechanics> m_CombatMechanics;

  /// The record handed to the hit box: a copy of `hitData` made on entry, kept alive by whoever holds it.
  const std::shared_ptr<HitData>& SharedHitData() const { return m_shared; }

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateMove(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;

  static void Register(engine::reflect::Registry& r);

 private:
  void Refference(engine::Animator& animator);
  static void AttackModeHandler(engine::Animator& animator, bool val);
  void Attacking(const engine::AnimatorStateInfo& stateInfo, engine::Animator& animator);
  void CheckNextAttack(const engine::AnimatorStateInfo& stateInfo, engine::Animator& animator);

  std::shared_ptr<HitData> m_shared;
};

}  // namespace Tavik
