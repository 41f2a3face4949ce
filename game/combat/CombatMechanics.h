#pragma once
// A fighter's combat driver. Its driver (the player input or the enemy AI) sets `AttackInput` and calls
// Attack() once a frame; when the animator is free for combat (no attack playing, no swing, no damage
// reaction) a request turns the fighter to the nearest enemy and starts the combo's first state.
// Requests are not remembered: one made while the animator is busy is lost.

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "game/combat/HitBox.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

struct HitData;

class CombatMechanics final : public engine::Behaviour {
 public:
  static constexpr const char* kFirstAttack = "Attack1";
  /// Seconds of the cross-fade into an attack state.
  static constexpr float kAttackFade = 0.1f;

  engine::Ref<HitBox> m_HitBox;
  /// An attack is requested in this frame.
  bool AttackInput = false;
  bool AttackMode = false;
  bool isAttacking = false;
  bool DamageReceiving = false;
  /// Metres around the fighter in which enemies are searched.
  float ShpereRadius = 5;
  engine::LayerMask layerMask;
  engine::Ref<engine::Animator> m_Animator;

  void Start() override { m_Animator = GetGameObject()->GetComponent<engine::Animator>(); }
  /// The frame's combat step; call after setting AttackInput.
  void Attack();
  /// Gives the hit box `Data` as its hit record (shared, not copied).
  void InitHitBox(std::shared_ptr<HitData> Data);
  /// Turns about the vertical axis to the nearest collider on `layerMask` within ShpereRadius (triggers
  /// ignored); keeps the rotation when there is none.
  void PlayerRotationTowardsEnemy();

  static void Register(engine::reflect::Registry& r);

 private:
  void AnimatorHandler();
};

}  // namespace Tavik
