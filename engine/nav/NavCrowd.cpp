/*
 * Walks agents over a navmesh with a Detour crowd and adds its own rules for arrival, stopping and
 * braking. Each agent has a slot here, found by index and generation, which holds the index of its
 * crowd agent. A new destination either slides the end of the current path or files a path
 * request. Update then caps speeds from the distances left after the previous step, moves the
 * crowd, and settles agents that are close enough. State reports distances as of the last Update.
 */
#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/nav/NavMeshInternal.h"

namespace engine {
namespace {

constexpr float kMaxAgentRadius = 2;
// With no stopping distance an agent counts as arrived this close to its destination and is set on it:
// the crowd's own slow-down would otherwise creep towards the point for ever.
constexpr float kArrivalTolerance = 0.05f;
// A destination moved by less than this keeps the current path and just moves its end.
constexpr float kRetargetInPlace = 1.0f;
constexpr int kMaxRemainingCorners = 64;

Vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

float Length(const float* a, const float* b) { return dtVdist(a, b); }

bool Pending(const dtCrowdAgent& ag) {
  // A replan of an existing path keeps its path; only a first or new request is pending.
  const bool requesting = ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                          ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                          ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
  return requesting && !ag.targetReplan;
}

}  // namespace

// What is kept per agent beside the crowd's own data. The slot stays in m_agents after removal and
// is reused later; a warp may change crowdIndex while the id stays valid.
struct NavCrowd::Agent {
  bool used = false;
  std::uint32_t generation = 0;
  int crowdIndex = -1;
  NavAgentParams params;
  bool hasDestination = false;
  Vec3 destination{0};
  // Polygon of the snapped destination; a corridor ending on another polygon is a partial path.
  dtPolyRef destinationRef = 0;
  float destinationOnMesh[3] = {0, 0, 0};
  bool invalid = false;  ///< the last destination was off the mesh
  bool arrived = false;
  // Path length left as measured by Settle; CappedSpeed uses it in the next step.
  float remaining = 0;
};

void NavCrowd::CrowdDeleter::operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }

NavCrowd::NavCrowd(const NavMesh& mesh, int maxAgents) : m_mesh(mesh), m_crowd(dtAllocCrowd()) {
  assert(mesh.IsBuilt());
  m_crowd->init(maxAgents, kMaxAgentRadius, mesh.Internal().mesh);
  // Profile 0 is the one CrowdParams selects for the agents, so a copy of it is changed and
  // written back to the same place.
  dtObstacleAvoidanceParams avoidance = *m_crowd->getObstacleAvoidanceParams(0);
  avoidance.adaptiveDivs = 7;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 3;
  m_crowd->setObstacleAvoidanceParams(0, &avoidance);
}

NavCrowd::~NavCrowd() = default;

NavCrowd::Agent* NavCrowd::Find(NavAgentId id) {
  if (id.index < 0 || id.index >= static_cast<int>(m_agents.size())) return nullptr;
  Agent& a = m_agents[static_cast<std::size_t>(id.index)];
  // Removal clears `used` and reuse raises the generation, so a stale id finds nothing rather than
  // the slot's next agent.
  return a.used && a.generation == id.generation ? &a : nullptr;
}

const NavCrowd::Agent* NavCrowd::Find(NavAgentId id) const { return const_cast<NavCrowd*>(this)->Find(id); }

namespace {

dtCrowdAgentParams CrowdParams(const NavAgentParams& p, float maxSpeed) {
  dtCrowdAgentParams c{};
  c.radius = std::max(p.radius, 0.01f);
  c.height = std::max(p.height, 0.01f);
  c.maxAcceleration = std::max(p.acceleration, 0.0f);
  c.maxSpeed = std::max(maxSpeed, 0.0f);
  // Both ranges grow with the radius: 0.5 gives a collision range of 6 and a path optimisation
  // range of 15. The floor on the radius keeps them above zero.
  c.collisionQueryRange = c.radius * 12;
  c.pathOptimizationRange = c.radius * 30;
  c.separationWeight = 2;
  c.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                  DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  c.obstacleAvoidanceType = 0;
  c.queryFilterType = 0;
  return c;
}

}  // namespace

NavAgentId NavCrowd::AddAgent(Vec3 position, const NavAgentParams& params) {
  float nearest[3];
  if (!m_mesh.Internal().Nearest(&position.x, nearest)) return {};
  const dtCrowdAgentParams cp = CrowdParams(params, params.speed);
  const int index = m_crowd->addAgent(nearest, &cp);
  // The crowd returns -1 when it has no free agent left.
  if (index < 0) return {};
  std::size_t slot = 0;
  while (slot < m_agents.size() && m_agents[slot].used) ++slot;
  if (slot == m_agents.size()) m_agents.emplace_back();
  Agent& a = m_agents[slot];
  // Read before the slot is wiped below, since the count must carry over from the previous agent.
  // A wrap skips 0, so no id handed out has generation 0.
  const std::uint32_t generation = a.generation + 1 == 0 ? 1 : a.generation + 1;
  a = Agent{};
  a.used = true;
  a.generation = generation;
  a.crowdIndex = index;
  a.params = params;
  ++m_count;
  return {static_cast<std::int32_t>(slot), generation};
}

void NavCrowd::RemoveAgent(NavAgentId id) {
  Agent* a = Find(id);
  if (!a) return;
  m_crowd->removeAgent(a->crowdIndex);
  a->used = false;
  --m_count;
}

bool NavCrowd::IsValid(NavAgentId id) const { return Find(id) != nullptr; }
int NavCrowd::AgentCount() const { return m_count; }

void NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params) {
  if (Agent* a = Find(id)) a->params = params;
}

void NavCrowd::Request(Agent& a) {
  const NavMesh::Impl& m = m_mesh.Internal();
  a.arrived = false;
  a.invalid = false;
  a.destinationRef = m.Nearest(&a.destination.x, a.destinationOnMesh);
  if (!a.destinationRef) {
    a.invalid = true;
    m_crowd->resetMoveTarget(a.crowdIndex);
    return;
  }
  dtCrowdAgent* ag = m_crowd->getEditableAgent(a.crowdIndex);
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0 &&
      Length(ag->targetPos, a.destinationOnMesh) < kRetargetInPlace) {
    // Chasing a target that moves a little each frame: slide the path's end instead of a new search.
    ag->corridor.moveTargetPosition(a.destinationOnMesh, m.query, &m.filter);
    // The slide follows the surface and can stop short, for instance at a wall. The crowd's target
    // is updated only when the corridor's end really got there; otherwise a full path request
    // follows.
    if (Length(ag->corridor.getTarget(), a.destinationOnMesh) < 0.01f) {
      dtVcopy(ag->targetPos, ag->corridor.getTarget());
      ag->targetRef = ag->corridor.getLastPoly();
      return;
    }
  }
  m_crowd->requestMoveTarget(a.crowdIndex, a.destinationRef, a.destinationOnMesh);
}

bool NavCrowd::SetDestination(NavAgentId id, Vec3 destination) {
  Agent* a = Find(id);
  if (!a) return false;
  // Repeating the same destination costs nothing and keeps the path, so it can be set each frame.
  // One that was off the mesh is looked up again.
  if (a->hasDestination && destination == a->destination && !a->invalid) return true;
  a->hasDestination = true;
  a->destination = destination;
  Request(*a);
  return !a->invalid;
}

void NavCrowd::ResetPath(NavAgentId id) {
  Agent* a = Find(id);
  if (!a) return;
  a->hasDestination = false;
  a->invalid = false;
  a->arrived = false;
  a->remaining = 0;
  m_crowd->resetMoveTarget(a->crowdIndex);
}

bool NavCrowd::Warp(NavAgentId id, Vec3 position) {
  Agent* a = Find(id);
  if (!a) return false;
  float nearest[3];
  // Tested before the removal, so a place off the mesh leaves the agent where it was.
  if (!m_mesh.Internal().Nearest(&position.x, nearest)) return false;
  // Adding the agent afresh starts it with zero velocity and a corridor at the new point.
  m_crowd->removeAgent(a->crowdIndex);
  const dtCrowdAgentParams cp = CrowdParams(a->params, a->params.speed);
  a->crowdIndex = m_crowd->addAgent(nearest, &cp);
  assert(a->crowdIndex >= 0 && "the slot just freed is free");
  // The new crowd agent has no target yet, so the stored destination is requested again from here.
  if (a->hasDestination) Request(*a);
  return true;
}

void NavCrowd::FollowMove(NavAgentId id, Vec3 position) {
  Agent* a = Find(id);
  if (!a) return;
  const NavMesh::Impl& m = m_mesh.Internal();
  dtCrowdAgent* ag = m_crowd->getEditableAgent(a->crowdIndex);
  if (ag->corridor.getPathCount() > 0 && ag->corridor.movePosition(&position.x, m.query, &m.filter)) {
    const float* p = ag->corridor.getPos();
    const float dx = p[0] - position.x, dz = p[2] - position.z;
    // The slide counts if it ended within 0.25 units of the new place, height ignored. A move
    // through a wall stops farther off and falls through to the warp.
    if (dx * dx + dz * dz < 0.25f * 0.25f) {
      dtVcopy(ag->npos, p);
      return;
    }
  }
  Warp(id, position);
}

float NavCrowd::RemainingDistance(const Agent& a) const {
  const dtCrowdAgent& ag = *m_crowd->getAgent(a.crowdIndex);
  // With no corners to follow, the straight line to the target stands in for the path.
  if (ag.ncorners == 0) return Length(ag.npos, ag.targetPos);
  if (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) {
    // The last corner is the path's end, so the legs add up to the whole way: 3 units to the first
    // corner and 4 more to the end give 7.
    float sum = Length(ag.npos, ag.cornerVerts);
    for (int i = 1; i < ag.ncorners; ++i) sum += Length(&ag.cornerVerts[3 * (i - 1)], &ag.cornerVerts[3 * i]);
    return sum;
  }
  // The end is beyond the crowd's few corners: measure the whole corridor.
  const NavMesh::Impl& m = m_mesh.Internal();
  float corners[kMaxRemainingCorners * 3];
  int count = 0;
  m.query->findStraightPath(ag.npos, ag.targetPos, ag.corridor.getPath(), ag.corridor.getPathCount(), corners,
                            nullptr, nullptr, &count, kMaxRemainingCorners);
  float sum = 0;
  // Corner 0 is the agent's own position, so the first leg is the one from corner 0 to corner 1.
  for (int i = 1; i < count; ++i) sum += Length(&corners[3 * (i - 1)], &corners[3 * i]);
  return sum;
}

void NavCrowd::Settle(Agent& a, float dt) {
  dtCrowdAgent& ag = *m_crowd->getEditableAgent(a.crowdIndex);
  if (!a.hasDestination || a.invalid || ag.targetState != DT_CROWDAGENT_TARGET_VALID) return;
  a.remaining = RemainingDistance(a);
  const bool partial = ag.corridor.getLastPoly() != a.destinationRef;
  // The distance left is that to the end of the partial path, and reaching it does not count as
  // arriving, since the destination lies elsewhere.
  if (partial) return;
  const float stop = a.params.stoppingDistance;
  if (stop < kArrivalTolerance && a.remaining <= kArrivalTolerance) {
    const NavMesh::Impl& m = m_mesh.Internal();
    // The corridor moves first and the position is copied from it, so the two agree when the crowd
    // takes its next step.
    ag.corridor.movePosition(ag.targetPos, m.query, &m.filter);
    dtVcopy(ag.npos, ag.corridor.getPos());
    a.remaining = 0;
    a.arrived = true;
  } else if (a.remaining <= stop) {
    a.arrived = true;
  }
  if (!a.arrived) return;
  // Standing means a velocity of exactly zero once the last bit of braking fits into one step.
  const float brake = std::max(a.params.acceleration * dt, 1e-3f);
  // With an acceleration of 8 and a dt of 0.02 the limit is 0.16 units per second. An agent
  // without a stopping distance was just set on its target, so it is stilled whatever its speed.
  if (stop < kArrivalTolerance || dtVlen(ag.vel) <= brake) {
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
  }
}

float NavCrowd::CappedSpeed(const Agent& a) const {
  const dtCrowdAgent& ag = *m_crowd->getAgent(a.crowdIndex);
  const NavAgentParams& p = a.params;
  if (p.isStopped) return 0;
  if (!a.hasDestination || a.invalid || ag.targetState != DT_CROWDAGENT_TARGET_VALID) return p.speed;
  // The highest speed from which the agent can still stop within this distance is sqrt(2 *
  // acceleration * left): with an acceleration of 8 and 1 unit left, 4 units per second.
  const float left = a.remaining - p.stoppingDistance;
  // Holds without auto braking too. With a stopping distance of 0 the halt is left to Settle.
  if (left <= 0 && p.stoppingDistance > 0) return 0;
  if (!p.autoBraking) return p.speed;
  // Brake so that the agent comes to rest at the stopping distance.
  const float braking = std::min(p.speed, std::sqrt(2 * p.acceleration * std::max(left, 0.0f)));
  // The crowd slows agents down by itself within two radii of the path's end; undo that so the
  // braking above is what the agent does.
  if (ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) {
    const float range = 2 * std::max(p.radius, 0.01f);
    // A radius of 0.5 gives a range of 1; at 0.25 from the end the crowd would scale the speed by
    // 0.25, so a braking speed of 2 is passed on as 8. The cap of four times the agent's speed and
    // the test against a tiny scale keep the division bounded.
    const float scale = std::min(dtVdist2D(ag.npos, &ag.cornerVerts[3 * (ag.ncorners - 1)]), range) / range;
    if (scale > 1e-3f) return std::min(braking / scale, 4 * p.speed);
  }
  return braking;
}

void NavCrowd::Update(float dt) {
  if (dt <= 0) return;
  for (Agent& a : m_agents) {
    if (!a.used) continue;
    a.arrived = false;
    // Speeds are set before the crowd moves, hence from the distance Settle measured last time;
    // arrival is then decided anew after the move.
    const dtCrowdAgentParams cp = CrowdParams(a.params, CappedSpeed(a));
    m_crowd->updateAgentParameters(a.crowdIndex, &cp);
  }
  m_crowd->update(dt, nullptr);
  for (Agent& a : m_agents)
    if (a.used) Settle(a, dt);
}

NavAgentState NavCrowd::State(NavAgentId id) const {
  NavAgentState s;
  const Agent* a = Find(id);
  if (!a) return s;
  const dtCrowdAgent& ag = *m_crowd->getAgent(a->crowdIndex);
  s.position = ToVec(ag.npos);
  s.velocity = ToVec(ag.vel);
  s.desiredVelocity = ToVec(ag.dvel);
  s.destination = a->hasDestination ? a->destination : s.position;
  if (!a->hasDestination) return s;
  if (a->invalid || ag.targetState == DT_CROWDAGENT_TARGET_FAILED) {
    s.pathStatus = NavMeshPathStatus::PathInvalid;
    return s;
  }
  s.pathPending = Pending(ag);
  if (s.pathPending) {
    // Infinity keeps a test such as "remaining <= stopping distance" from passing before there is
    // a path.
    s.remainingDistance = std::numeric_limits<float>::infinity();
    return s;
  }
  // During a replan the old corridor is still followed, so the agent has a path although its
  // target state is not valid.
  s.hasPath = ag.targetState == DT_CROWDAGENT_TARGET_VALID || ag.targetReplan;
  s.pathStatus = ag.corridor.getLastPoly() == a->destinationRef ? NavMeshPathStatus::PathComplete
                                                                 : NavMeshPathStatus::PathPartial;
  s.remainingDistance = a->remaining;
  return s;
}

}  // namespace engine
