#pragma once
// Drives a computer-controlled fighter: chases `target` (the player once found) over the navmesh with
// the fighter's own character motor, and while it stands at the target asks its combat driver for an
// attack each time more than WaitTime seconds have gathered there. Passive until StartFight(true);
// stops for good once the animator's "isdead" is set.
//
// Lives on the fighter's object beside the Animator, the CharacterController and the CombatMechanics;
// the NavMeshAgent sits on a child. The agent plans the way and is put back on the fighter every
// frame; the motor does the walking at its own (the animation's) speed. Keep the agent's speed and
// acceleration near the motor's: the fighter stops once the agent has braked to a stand, so a motor
// much faster than the agent runs past StoppingDistance. Any of these parts may be missing at run
// time: the steps that need it are skipped.

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class CharacterController;
class CombatMechanics;

class AIController final : public engine::Behaviour {
 public:
  static constexpr const char* kDeadParameter = "isdead";

  /// Where the fighter goes; empty (or destroyed) means stand still.
  engine::Ref<engine::Transform> target;
  /// Metres from the target at which the fighter stops and counts as arrived; given to the agent
  /// every frame.
  float StoppingDistance = 2;
  engine::Ref<CombatMechanics> Combat;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<CharacterController> character;
  /// The player's transform once found.
  engine::Ref<engine::Transform> Player;
  engine::Ref<engine::Animator> m_Animator;
  /// Seconds at the destination between two attack requests.
  float WaitTime = 0.5f;
  /// This frame's attack request.
  bool CanAttack = false;
  bool CanMove = false;
  /// Seconds gathered at the destination since the last request (kept while away from it).
  float Timer = 0;
  /// The player has been looked up.
  bool Init = false;

  /// Starts (true) or stops (false) the fight.
  void StartFight(bool state) { CanMove = state; }
  void SetTarget(engine::Transform* newTarget) { target = newTarget; }
  /// Targets the frame's player (none when there is no frame or no player).
  void SetTargetPlayer();
  /// The arrival test: no path being computed, within the agent's stopping distance, standing, and a
  /// path that reaches the destination. False without an agent.
  bool ReachDestination() const;
  /// The horizontal unit direction of heading `angleInDegrees` (about y, 0 = +z, 90 = +x); relative
  /// to the fighter's own heading unless `angleIsGlobal`.
  engine::Vec3 DirFromAngel(float angleInDegrees, bool angleIsGlobal) const;

  void Start() override;
  void Update() override;

  static void Register(engine::reflect::Registry& r);

 private:
  void Movement();
  void KeepAgentOnFighter();
  bool IsDead() const;
  engine::Routine FindPlayer();

  /// Fought in the last frame.
  bool m_Fighting = false;
};

}  // namespace Tavik
