#pragma once
// Agents walking on one NavMesh: path following, steering, avoidance of each other (Detour's crowd),
// with the stopping rules game code expects: stop at the stopping distance, stand with a velocity of
// exactly zero once arrived, keep the path while stopped.

#include <memory>
#include <vector>

#include "engine/nav/NavTypes.h"

class dtCrowd;

namespace engine {

class NavMesh;

class NavCrowd {
 public:
  /// The mesh must be built and must outlive the crowd.
  explicit NavCrowd(const NavMesh& mesh, int maxAgents = 128);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  const NavMesh& Mesh() const { return m_mesh; }

  /// Places an agent on the mesh point nearest to `position`; an empty id if the mesh is not near.
  NavAgentId AddAgent(Vec3 position, const NavAgentParams& params);
  void RemoveAgent(NavAgentId agent);
  bool IsValid(NavAgentId agent) const;
  int AgentCount() const;

  /// Takes effect at the next Update.
  void SetParams(NavAgentId agent, const NavAgentParams& params);
  /// Asks for a path. It is computed in a following Update (pending until then), except when the new
  /// destination is close to the current one, which keeps the path and moves its end. False (path
  /// invalid) when the destination is off the mesh.
  bool SetDestination(NavAgentId agent, Vec3 destination);
  /// Forgets the destination and brakes.
  void ResetPath(NavAgentId agent);
  /// Places the agent somewhere else at once; a destination is asked for again.
  bool Warp(NavAgentId agent, Vec3 position);
  /// Follows a move made from outside (its transform was moved): slides along the mesh to the new
  /// place, or warps if that is not reachable that way.
  void FollowMove(NavAgentId agent, Vec3 position);

  /// Moves every agent `dt` seconds along.
  void Update(float dt);
  NavAgentState State(NavAgentId agent) const;

 private:
  struct Agent;
  Agent* Find(NavAgentId id);
  const Agent* Find(NavAgentId id) const;
  void Request(Agent& a);
  void Settle(Agent& a, float dt);
  float RemainingDistance(const Agent& a) const;
  float CappedSpeed(const Agent& a) const;

  const NavMesh& m_mesh;
  struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const;
  };
  std::unique_ptr<dtCrowd, CrowdDeleter> m_crowd;
  std::vector<Agent> m_agents;
  int m_count = 0;
};

}  // namespace engine
