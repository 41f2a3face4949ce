#pragma once
// Walks its object over the navmesh towards a destination. The fields are read at every navigation
// pass (after the frame's Updates), so they can be set like plain values; the state below is live.

#include "engine/core/Behaviour.h"
#include "engine/nav/NavTypes.h"

namespace engine {

namespace reflect {
class Registry;
}

class NavMeshAgent final : public Behaviour {
 public:
  float speed = 3.5f;          ///< m/s
  float angularSpeed = 120;    ///< degrees per second when turning the object to its motion
  float acceleration = 8;      ///< m/s²
  float stoppingDistance = 0;  ///< metres short of the destination where it stops
  bool autoBraking = true;     ///< slow down to stop at the stopping distance
  float radius = 0.5f;
  float height = 2;
  bool isStopped = false;      ///< brake and stand, keeping the path
  bool updatePosition = true;  ///< move the object along; moving the object moves the agent too
  bool updateRotation = true;  ///< turn the object towards its motion

  /// Asks for a path to `target`, ready at the next navigation pass (PathPending until then; a target
  /// that moved only a little keeps the path). False when the agent is not on a navmesh or the target
  /// is off every navmesh (PathStatus is then PathInvalid).
  bool SetDestination(Vec3 target);
  Vec3 GetDestination() const;
  /// Forgets the destination; the agent brakes.
  void ResetPath();
  /// Places agent and object at `position` (snapped to the navmesh) at once.
  bool Warp(Vec3 position);

  bool IsOnNavMesh() const;
  bool PathPending() const;
  bool HasPath() const;
  NavMeshPathStatus PathStatus() const;
  /// Metres along the path to the destination; infinity while the first path is pending.
  float RemainingDistance() const;
  Vec3 Velocity() const;
  Vec3 DesiredVelocity() const;
  /// Where the agent is on the navmesh (the object is put there when updatePosition is on).
  Vec3 NextPosition() const;
  /// A path from the agent to `target` on its navmesh, without following it.
  bool CalculatePath(Vec3 target, NavMeshPath& path) const;

  void OnEnable() override;
  void OnDisable() override;

  static void Register(reflect::Registry& r);

 private:
  friend class NavSystem;
  int m_record = -1;
};

}  // namespace engine
