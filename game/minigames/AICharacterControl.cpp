/*
 * Chooses a navmesh destination each frame and turns the agent's wish into walker movement. Start
 * finds the agent and the walker, and Update measures the patrol distances, issues destinations
 * and then drives the walker. When no rule issues a destination, the agent keeps the one it had,
 * which carries it through the middle of a patrol leg.
 */
#include "game/minigames/AICharacterControl.h"

#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"

using engine::Vec3;

void AICharacterControl::Start() {
  engine::GameObject* self = GetGameObject();
  // Both lookups overwrite whatever the registered agent and character fields held.
  agent = self->GetComponentInChildren<engine::NavMeshAgent>();
  character = self->GetComponent<engine::ThirdPersonCharacter>();
  if (engine::NavMeshAgent* navAgent = agent.Get()) {
    navAgent->updateRotation = false;
    navAgent->updatePosition = true;
  }
}

void AICharacterControl::Destination(Vec3 point) {
  if (engine::NavMeshAgent* navAgent = agent.Get()) navAgent->SetDestination(point);
}

void AICharacterControl::Update() {
  const Vec3 here = GetTransform()->GetPosition();
  const engine::Transform* first = targetTeacherPoint.Get();
  const engine::Transform* second = endPoint.Get();
  // A distance is refreshed only while its point is set; without one it keeps its last value, at
  // first 0, which counts as within reach below.
  if (first) Distance = engine::math::Distance(here, first->GetPosition());
  if (second) Distance1 = engine::math::Distance(here, second->GetPosition());

  if (const engine::Transform* goal = target.Get()) Destination(goal->GetPosition());
  // Example: at 0.3 from endPoint and 8 from the first point, this sends the agent to the first
  // point and the next rule does nothing. At 5 from both, neither rule fires.
  if (first && Distance1 <= kPatrolReach) Destination(first->GetPosition());
  if (Distance <= kPatrolReach && second && Distance1 >= kPatrolReach) Destination(second->GetPosition());
  if (PlayerTargetOnly) {
    const Tavik::GameManager* frame = Tavik::GameManager::Instance();
    TargetOfPlayer = frame ? frame->PlayerObject() : nullptr;
    // Without a player, the destination chosen above stands.
    if (const engine::GameObject* player = TargetOfPlayer.Get()) Destination(player->GetTransform()->GetPosition());
  }

  engine::ThirdPersonCharacter* walker = character.Get();
  const engine::NavMeshAgent* navAgent = agent.Get();
  if (!walker) return;
  if (navAgent && navAgent->RemainingDistance() > navAgent->stoppingDistance)
    walker->Move(navAgent->DesiredVelocity(), false, false);
  else
    walker->Move(Vec3(0), false, false);
}

void AICharacterControl::Register(engine::reflect::Registry& r) {
  r.Component<AICharacterControl>("AICharacterControl")
      .Field("agent", &AICharacterControl::agent)
      .Field("character", &AICharacterControl::character)
      .Field("target", &AICharacterControl::target)
      .Field("targetTeacherPoint", &AICharacterControl::targetTeacherPoint)
      .Field("endPoint", &AICharacterControl::endPoint)
      .Field("Distance1", &AICharacterControl::Distance1)
      .Field("Distance", &AICharacterControl::Distance)
      .Field("TargetOfPlayer", &AICharacterControl::TargetOfPlayer)
      .Field("PlayerTargetOnly", &AICharacterControl::PlayerTargetOnly)
      .Method("SetTarget", &AICharacterControl::SetTarget);
}
