#pragma once
// Walks a third-person character over the navmesh: each frame the agent is sent to `target`, or, for a
// character with two patrol points, back and forth between them (each leg begins within 0.5 of a
// point: near the end point it heads for the first one, near the first one for the end point), or,
// with PlayerTargetOnly, after the frame's player. The walker is given the agent's desired velocity
// while the agent is further than its stopping distance from where it goes, and told to stand
// otherwise. A later rule of the same frame overrides an earlier destination.
//
// The agent is the first one on this object or below it; the agent carries the object along (its
// position updating stays on) and the walker turns it (the agent's rotation updating goes off). The
// walker is the ThirdPersonCharacter on this object. Either may be missing: the steps that need it
// are skipped.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/services/ThirdPersonCharacter.h"

namespace engine::reflect {
class Registry;
}

class AICharacterControl final : public engine::Behaviour {
 public:
  /// How close to a patrol point a leg ends and the next one begins, metres.
  static constexpr float kPatrolReach = 0.5f;

  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::ThirdPersonCharacter> character;
  /// Where to walk; may be empty.
  engine::Ref<engine::Transform> target;
  /// The patrol's first point and its end point; either may be empty.
  engine::Ref<engine::Transform> targetTeacherPoint;
  engine::Ref<engine::Transform> endPoint;
  /// Straight-line distances to endPoint and to targetTeacherPoint, as of this frame.
  float Distance1 = 0;
  float Distance = 0;
  /// The player's object while chasing.
  engine::Ref<engine::GameObject> TargetOfPlayer;
  /// Chase the frame's player instead of any other target.
  bool PlayerTargetOnly = false;

  void SetTarget(engine::Transform* newTarget) { target = newTarget; }

  void Start() override;
  void Update() override;

  static void Register(engine::reflect::Registry& r);

 private:
  void Destination(engine::Vec3 point);
};
