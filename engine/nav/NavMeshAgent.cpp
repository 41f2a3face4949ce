/*
 * Forwards an agent component's calls to the NavSystem of the current runtime, which owns the live
 * state. Enabling the component gives it a record there and disabling takes the record away, so a
 * destination does not survive being switched off and on. The getters ask for a fresh state
 * snapshot on each call and pick one value from it. The component itself holds only the tunable
 * fields and its record number.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSystem.h"
#include "engine/reflect/Registry.h"

namespace engine {

void NavMeshAgent::OnEnable() { NavSystem::Current().Add(*this); }
void NavMeshAgent::OnDisable() { NavSystem::Current().Remove(*this); }

bool NavMeshAgent::SetDestination(Vec3 target) { return NavSystem::Current().SetDestination(*this, target); }
Vec3 NavMeshAgent::GetDestination() const { return NavSystem::Current().State(*this).destination; }
void NavMeshAgent::ResetPath() { NavSystem::Current().ResetPath(*this); }
bool NavMeshAgent::Warp(Vec3 position) { return NavSystem::Current().Warp(*this, position); }
bool NavMeshAgent::IsOnNavMesh() const { return NavSystem::Current().IsOnNavMesh(*this); }
bool NavMeshAgent::PathPending() const { return NavSystem::Current().State(*this).pathPending; }
bool NavMeshAgent::HasPath() const { return NavSystem::Current().State(*this).hasPath; }
NavMeshPathStatus NavMeshAgent::PathStatus() const { return NavSystem::Current().State(*this).pathStatus; }
float NavMeshAgent::RemainingDistance() const { return NavSystem::Current().State(*this).remainingDistance; }
Vec3 NavMeshAgent::Velocity() const { return NavSystem::Current().State(*this).velocity; }
Vec3 NavMeshAgent::DesiredVelocity() const { return NavSystem::Current().State(*this).desiredVelocity; }
Vec3 NavMeshAgent::NextPosition() const { return NavSystem::Current().State(*this).position; }

bool NavMeshAgent::CalculatePath(Vec3 target, NavMeshPath& path) const {
  // Neither builds a mesh nor binds the agent: until a navigation pass, SetDestination or Warp has
  // bound it, this clears the path and returns false.
  const NavMesh* mesh = NavSystem::Current().MeshOf(*this);
  if (!mesh) {
    path = {};
    return false;
  }
  // Starts from the agent's place on the mesh, which can differ from the object's when
  // updatePosition is off.
  return mesh->FindPath(NextPosition(), target, path) != NavMeshPathStatus::PathInvalid;
}

void NavMeshAgent::Register(reflect::Registry& r) {
  r.Component<NavMeshAgent>("engine::NavMeshAgent")
      .Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("isStopped", &NavMeshAgent::isStopped)
      .Field("updatePosition", &NavMeshAgent::updatePosition)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Method("SetDestination", &NavMeshAgent::SetDestination)
      .Method("ResetPath", &NavMeshAgent::ResetPath)
      .Method("Warp", &NavMeshAgent::Warp);
}

}  // namespace engine
