#pragma once
// The navigation of a running game: the navmeshes of the enabled NavMeshSurfaces and the agents on
// them. Once a frame, after the Updates and routines, it builds surfaces that wait for it, then moves
// every agent by the frame's scaled time and puts the objects where their agents are.

#include <memory>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/nav/NavTypes.h"

namespace engine {

class NavCrowd;
class NavMesh;
class NavMeshAgent;
class NavMeshSurface;
class Runtime;

class NavSystem final : public Subsystem {
 public:
  NavSystem();
  ~NavSystem() override;

  /// Adds the navigation to `runtime` unless it has it. The app installs it with its other subsystems.
  static NavSystem& Install(Runtime& runtime);
  /// The current runtime's navigation, added to it the first time it is asked for.
  static NavSystem& Current();

  /// Builds every surface that waits for a build.
  void BuildPending();
  /// Path between two points on the first navmesh that has both.
  bool CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path);
  bool SamplePosition(Vec3 point, Vec3& hit, float maxDistance);

  // For the components.
  void Add(NavMeshSurface& surface);
  void Remove(NavMeshSurface& surface);
  bool Build(NavMeshSurface& surface);
  /// The surface's navmesh, built first if it waits for a build.
  const NavMesh* MeshOf(const NavMeshSurface& surface);
  void Add(NavMeshAgent& agent);
  void Remove(NavMeshAgent& agent);
  bool SetDestination(NavMeshAgent& agent, Vec3 target);
  void ResetPath(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, Vec3 position);
  bool IsOnNavMesh(const NavMeshAgent& agent) const;
  NavAgentState State(const NavMeshAgent& agent) const;
  const NavMesh* MeshOf(const NavMeshAgent& agent) const;

  void AnimationPass(float dt) override;

 private:
  struct SurfaceRecord;
  struct AgentRecord;

  bool Bind(int agent);
  void Unbind(int agent);
  NavAgentParams ParamsOf(const NavMeshAgent& agent) const;
  void PlaceObject(int agent, float dt);

  std::vector<SurfaceRecord> m_surfaces;
  std::vector<AgentRecord> m_agents;
};

}  // namespace engine
