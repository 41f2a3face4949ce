#include "game/combat/AIController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "game/combat/CombatMechanics.h"
#include "game/frame/GameManager.h"
#include "game/player/CharacterController.h"

namespace Tavik {

namespace {

engine::Transform* PlayerTransform() {
  const GameManager* gm = GameManager::Instance();
  const engine::Animator* player = gm ? gm->Player.Get() : nullptr;
  return player ? player->GetTransform() : nullptr;
}

}  // namespace

void AIController::Start() {
  engine::GameObject* self = GetGameObject();
  agent = self->GetComponentInChildren<engine::NavMeshAgent>();
  character = self->GetComponent<CharacterController>();
  if (engine::NavMeshAgent* navAgent = agent.Get()) {
    navAgent->SetEnabled(true);
    if (navAgent->GetGameObject() != self) navAgent->GetTransform()->SetParent(GetTransform());
    // The motor turns the fighter; the agent only plans the way and walks its own object along.
    navAgent->updateRotation = false;
    navAgent->updatePosition = true;
  }
  m_Animator = self->GetComponent<engine::Animator>();
  StartCoroutine(FindPlayer());
}

engine::Routine AIController::FindPlayer() {
  while (!GameManager::Instance()) co_await engine::NextFrame();
  Player = PlayerTransform();
  target = Player;
  Init = true;
}

void AIController::Update() {
  if (!Init || IsDead() || !CanMove) {
    // The motor keeps walking on the last move it was given: a fighter that stops fighting (or dies)
    // is told once to stand, and is left alone after that.
    if (m_Fighting)
      if (CharacterController* motor = character.Get()) motor->Move(engine::Vec3(0), false);
    m_Fighting = false;
    return;
  }
  m_Fighting = true;
  Movement();
  if (CombatMechanics* combat = Combat.Get()) combat->Attack();
}

bool AIController::IsDead() const {
  const engine::Animator* animator = m_Animator.Get();
  return animator && animator->GetBool(kDeadParameter);
}

void AIController::Movement() {
  KeepAgentOnFighter();
  CharacterController* motor = character.Get();
  const engine::Transform* goal = target.Get();
  if (!goal) {
    if (motor) motor->Move(engine::Vec3(0), false);
    return;
  }
  engine::NavMeshAgent* navAgent = agent.Get();
  if (navAgent) {
    navAgent->isStopped = false;
    navAgent->SetDestination(goal->GetPosition());
    navAgent->stoppingDistance = StoppingDistance;
  }
  const bool arrived = ReachDestination();
  if (motor) motor->Move(arrived || !navAgent ? engine::Vec3(0) : navAgent->Velocity(), false);
  if (arrived) {
    Timer += engine::Time::DeltaTime();
    if (Timer > WaitTime) {
      CanAttack = true;
      Timer = 0;  // what went past WaitTime is dropped, not carried into the next wait
    } else {
      CanAttack = false;
    }
  }
  if (CombatMechanics* combat = Combat.Get()) combat->AttackInput = CanAttack;
}

void AIController::KeepAgentOnFighter() {
  // The agent walks its own object along the route while the motor walks the fighter, which carries
  // the agent's object too: left alone the agent would run ahead by its own step every frame and the
  // fighter would stop short. Put back on the fighter, the agent plans from where the fighter is.
  engine::NavMeshAgent* navAgent = agent.Get();
  if (navAgent && navAgent->GetGameObject() != GetGameObject())
    navAgent->GetTransform()->SetPosition(GetTransform()->GetPosition());
}

bool AIController::ReachDestination() const {
  const engine::NavMeshAgent* navAgent = agent.Get();
  if (!navAgent || navAgent->PathPending()) return false;
  if (navAgent->RemainingDistance() > navAgent->stoppingDistance) return false;
  if (navAgent->HasPath() && navAgent->Velocity() != engine::Vec3(0)) return false;
  return navAgent->PathStatus() == engine::NavMeshPathStatus::PathComplete;
}

void AIController::SetTargetPlayer() { target = PlayerTransform(); }

engine::Vec3 AIController::DirFromAngel(float angleInDegrees, bool angleIsGlobal) const {
  if (!angleIsGlobal) angleInDegrees += GetTransform()->GetEulerAngles().y;
  const float radians = angleInDegrees * engine::kDegToRad;
  return {std::sin(radians), 0, std::cos(radians)};
}

void AIController::Register(engine::reflect::Registry& r) {
  r.Component<AIController>("Tavik::AIController")
      .Field("target", &AIController::target)
      .Field("StoppingDistance", &AIController::StoppingDistance)
      .Field("Combat", &AIController::Combat)
      .Field("agent", &AIController::agent)
      .Field("character", &AIController::character)
      .Field("Player", &AIController::Player)
      .Field("m_Animator", &AIController::m_Animator)
      .Field("WaitTime", &AIController::WaitTime)
      .Field("CanAttack", &AIController::CanAttack)
      .Field("CanMove", &AIController::CanMove)
      .Field("Timer", &AIController::Timer)
      .Field("Init", &AIController::Init)
      .Method("StartFight", &AIController::StartFight)
      .Method("SetTarget", &AIController::SetTarget)
      .Method("SetTargetPlayer", &AIController::SetTargetPlayer);
}

}  // namespace Tavik
