/*
 * Keeps one record per enabled surface and agent, builds the navmeshes and moves the agents over
 * them each pass. A component holds the index of its record, and records are reused but not
 * erased, so indices stay valid while the vectors grow. Surfaces start out waiting and are built
 * by the first pass or by a query that needs them. Bind puts an agent into the crowd of the first
 * surface that accepts it. Agents are unbound before their crowd is destroyed, since State and
 * other calls use a bound agent's crowd without checking it.
 */
#include "engine/nav/NavSystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

struct NavSystem::SurfaceRecord {
  bool used = false;
  NavMeshSurface* component = nullptr;
  bool waiting = true;  ///< to be built at the next pass or query
  std::unique_ptr<NavMesh> mesh;
  // Declared after mesh so that it is destroyed before the mesh it points into.
  std::unique_ptr<NavCrowd> crowd;
};

struct NavSystem::AgentRecord {
  bool used = false;
  NavMeshAgent* component = nullptr;
  int surface = -1;  ///< the surface whose crowd has it; -1 while off every navmesh
  NavAgentId id;
  std::uint64_t version = 0;  ///< transform version last written
  bool hasDestination = false;
  Vec3 destination{0};
  bool warned = false;
};

NavSystem::NavSystem() = default;

NavSystem::~NavSystem() {
  // Crowds point into their meshes: they go first.
  for (SurfaceRecord& s : m_surfaces) s.crowd.reset();
}

// Calling it again returns the subsystem already there, so Current can create it on first use.
NavSystem& NavSystem::Install(Runtime& runtime) {
  if (auto* s = runtime.GetSubsystem<NavSystem>()) return *s;
  return *runtime.AddSubsystem(std::make_unique<NavSystem>());
}

NavSystem& NavSystem::Current() { return Install(Runtime::Current()); }

// ---- Surfaces ----------------------------------------------------------------------------------------

void NavSystem::Add(NavMeshSurface& surface) {
  if (surface.m_record >= 0) return;
  // Takes the lowest free slot: with 0, 1 and 2 made and 1 given back, the next surface gets 1.
  // Slot order is also the order in which Bind and CalculatePath try the surfaces.
  int index = 0;
  while (index < static_cast<int>(m_surfaces.size()) && m_surfaces[index].used) ++index;
  if (index == static_cast<int>(m_surfaces.size())) m_surfaces.emplace_back();
  m_surfaces[index] = SurfaceRecord{};
  m_surfaces[index].used = true;
  m_surfaces[index].component = &surface;
  surface.m_record = index;
}

void NavSystem::Remove(NavMeshSurface& surface) {
  const int index = surface.m_record;
  if (index < 0) return;
  // Agents lose their place but keep their destination, so Bind can hand it to another surface's
  // crowd at a later pass.
  for (int a = 0; a < static_cast<int>(m_agents.size()); ++a)
    if (m_agents[a].used && m_agents[a].surface == index) Unbind(a);
  SurfaceRecord& s = m_surfaces[index];
  s.crowd.reset();
  s.mesh.reset();
  s.used = false;
  s.component = nullptr;
  surface.m_record = -1;
}

bool NavSystem::Build(NavMeshSurface& surface) {
  const int index = surface.m_record;
  if (index < 0) return false;
  // Agents on the old mesh find their place on the new one at the next pass.
  for (int a = 0; a < static_cast<int>(m_agents.size()); ++a)
    if (m_agents[a].used && m_agents[a].surface == index) Unbind(a);
  SurfaceRecord& s = m_surfaces[index];
  // Cleared before the work, so a failed build is not tried again at each pass; BuildNavMesh or
  // enabling the surface again retries it.
  s.waiting = false;
  s.crowd.reset();
  s.mesh.reset();
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  surface.CollectGeometry(vertices, indices);
  auto mesh = std::make_unique<NavMesh>();
  std::string error;
  if (indices.empty()) {
    if (surface.dataFile.empty())
      Log::Error("NavMeshSurface '" + surface.GetName() + "': no static colliders to build a navmesh from");
    return false;  // a data file that failed to load has said why
  }
  if (!mesh->Build(vertices, indices, surface.BuildSettings(), &error)) {
    Log::Error("NavMeshSurface '" + surface.GetName() + "': " + error);
    return false;
  }
  // From here mesh and crowd exist together; after a failure both are null, which is what the
  // other methods test for.
  s.mesh = std::move(mesh);
  s.crowd = std::make_unique<NavCrowd>(*s.mesh);
  return true;
}

void NavSystem::BuildPending() {
  for (SurfaceRecord& s : m_surfaces)
    if (s.used && s.waiting) Build(*s.component);
}

const NavMesh* NavSystem::MeshOf(const NavMeshSurface& surface) {
  if (surface.m_record < 0) return nullptr;
  if (m_surfaces[surface.m_record].waiting) Build(*m_surfaces[surface.m_record].component);
  return m_surfaces[surface.m_record].mesh.get();
}

bool NavSystem::CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path) {
  BuildPending();
  path = {};
  for (const SurfaceRecord& s : m_surfaces) {
    if (!s.used || !s.mesh) continue;
    // The first surface in slot order with any status but PathInvalid wins; paths are not compared
    // or joined across surfaces.
    if (s.mesh->FindPath(from, to, path) != NavMeshPathStatus::PathInvalid) return true;
  }
  return false;
}

bool NavSystem::SamplePosition(Vec3 point, Vec3& hit, float maxDistance) {
  BuildPending();
  bool found = false;
  float best = 0;
  for (const SurfaceRecord& s : m_surfaces) {
    Vec3 p;
    if (!s.used || !s.mesh || !s.mesh->FindNearest(point, maxDistance, p)) continue;
    const float d = glm::length(p - point);
    // The nearest hit wins: distances of 1.5 and then 0.4 leave the second. On a tie the earlier
    // slot stays, and hit is untouched when nothing is found.
    if (!found || d < best) {
      found = true;
      best = d;
      hit = p;
    }
  }
  return found;
}

// ---- Agents ------------------------------------------------------------------------------------------

void NavSystem::Add(NavMeshAgent& agent) {
  if (agent.m_record >= 0) return;
  int index = 0;
  while (index < static_cast<int>(m_agents.size()) && m_agents[index].used) ++index;
  if (index == static_cast<int>(m_agents.size())) m_agents.emplace_back();
  m_agents[index] = AgentRecord{};
  m_agents[index].used = true;
  m_agents[index].component = &agent;
  agent.m_record = index;
}

void NavSystem::Remove(NavMeshAgent& agent) {
  const int index = agent.m_record;
  if (index < 0) return;
  Unbind(index);
  m_agents[index].used = false;
  m_agents[index].component = nullptr;
  agent.m_record = -1;
}

NavAgentParams NavSystem::ParamsOf(const NavMeshAgent& a) const {
  NavAgentParams p;
  p.radius = a.radius;
  p.height = a.height;
  p.speed = a.speed;
  p.acceleration = a.acceleration;
  p.stoppingDistance = a.stoppingDistance;
  p.autoBraking = a.autoBraking;
  p.isStopped = a.isStopped;
  return p;
}

// Leaves a bound agent where it is, so callers can run it before each use. Returns false while no
// crowd takes the object's position, and the next pass tries again.
bool NavSystem::Bind(int index) {
  AgentRecord& rec = m_agents[index];
  if (rec.surface >= 0) return true;
  const Vec3 position = rec.component->GetTransform()->GetPosition();
  for (int s = 0; s < static_cast<int>(m_surfaces.size()); ++s) {
    SurfaceRecord& surface = m_surfaces[s];
    if (!surface.used || !surface.crowd) continue;
    const NavAgentId id = surface.crowd->AddAgent(position, ParamsOf(*rec.component));
    if (!id) continue;
    rec.surface = s;
    rec.id = id;
    rec.warned = false;
    rec.version = 0;  // the object is put on the mesh at the next pass
    // Restores a destination given earlier, while unbound or on a mesh since rebuilt or removed.
    if (rec.hasDestination) surface.crowd->SetDestination(id, rec.destination);
    return true;
  }
  return false;
}

void NavSystem::Unbind(int index) {
  AgentRecord& rec = m_agents[index];
  if (rec.surface < 0) return;
  if (NavCrowd* crowd = m_surfaces[rec.surface].crowd.get()) crowd->RemoveAgent(rec.id);
  rec.surface = -1;
  rec.id = {};
}

bool NavSystem::SetDestination(NavMeshAgent& agent, Vec3 target) {
  if (agent.m_record < 0) return false;
  BuildPending();
  AgentRecord& rec = m_agents[agent.m_record];
  // Stored before binding is tried, so the request survives a false result and starts once the
  // agent gets onto a mesh.
  rec.hasDestination = true;
  rec.destination = target;
  if (!Bind(agent.m_record)) {
    if (!rec.warned)
      Log::Error("NavMeshAgent '" + agent.GetName() +
                 "': SetDestination can only be called on an active agent that has been placed on a NavMesh");
    rec.warned = true;
    return false;
  }
  return m_surfaces[rec.surface].crowd->SetDestination(rec.id, target);
}

void NavSystem::ResetPath(NavMeshAgent& agent) {
  if (agent.m_record < 0) return;
  AgentRecord& rec = m_agents[agent.m_record];
  rec.hasDestination = false;
  if (rec.surface >= 0) m_surfaces[rec.surface].crowd->ResetPath(rec.id);
}

bool NavSystem::Warp(NavMeshAgent& agent, Vec3 position) {
  if (agent.m_record < 0) return false;
  BuildPending();
  AgentRecord& rec = m_agents[agent.m_record];
  if (rec.surface < 0) {
    // Bind looks from the object's position, so the object moves first; it stays there even if no
    // mesh is found.
    agent.GetTransform()->SetPosition(position);
    return Bind(agent.m_record);
  }
  NavCrowd& crowd = *m_surfaces[rec.surface].crowd;
  if (!crowd.Warp(rec.id, position)) return false;
  if (agent.updatePosition) {
    agent.GetTransform()->SetPosition(crowd.State(rec.id).position);
    // Recorded so the next pass does not take this write for an outside move and call FollowMove.
    rec.version = agent.GetTransform()->Version();
  }
  return true;
}

bool NavSystem::IsOnNavMesh(const NavMeshAgent& agent) const {
  return agent.m_record >= 0 && m_agents[agent.m_record].surface >= 0;
}

NavAgentState NavSystem::State(const NavMeshAgent& agent) const {
  NavAgentState s;
  if (agent.m_record < 0) return s;
  const AgentRecord& rec = m_agents[agent.m_record];
  // Off the mesh, the object's own position stands in, and serves as destination too when none was
  // asked for.
  if (rec.surface < 0) {
    s.position = agent.GetTransform()->GetPosition();
    s.destination = rec.hasDestination ? rec.destination : s.position;
    return s;
  }
  return m_surfaces[rec.surface].crowd->State(rec.id);
}

const NavMesh* NavSystem::MeshOf(const NavMeshAgent& agent) const {
  if (agent.m_record < 0 || m_agents[agent.m_record].surface < 0) return nullptr;
  return m_surfaces[m_agents[agent.m_record].surface].mesh.get();
}

void NavSystem::PlaceObject(int index, float dt) {
  AgentRecord& rec = m_agents[index];
  NavMeshAgent& agent = *rec.component;
  const NavAgentState s = m_surfaces[rec.surface].crowd->State(rec.id);
  Transform& t = *agent.GetTransform();
  if (agent.updatePosition) t.SetPosition(s.position);
  // Height is dropped so the object stays upright on slopes, and near-zero speed keeps the present
  // facing because it gives no usable direction.
  const Vec3 flat(s.velocity.x, 0, s.velocity.z);
  if (agent.updateRotation && glm::length(flat) > 1e-3f) {
    const Quat target = math::LookRotation(flat);
    // With angularSpeed 120 and a dt of 1/60, the turn is at most 2 degrees.
    t.SetRotation(math::RotateTowards(t.GetRotation(), target, agent.angularSpeed * dt));
  }
  rec.version = t.Version();
}

void NavSystem::AnimationPass(float dt) {
  BuildPending();
  for (int i = 0; i < static_cast<int>(m_agents.size()); ++i) {
    AgentRecord& rec = m_agents[i];
    if (!rec.used || !Bind(i)) continue;
    NavCrowd& crowd = *m_surfaces[rec.surface].crowd;
    crowd.SetParams(rec.id, ParamsOf(*rec.component));
    // The object was moved by something else (a parent, a script): the agent goes with it.
    const Transform& t = *rec.component->GetTransform();
    // Version 0 marks a fresh binding: PlaceObject has yet to put the object on the mesh, so a
    // difference is no outside move.
    if (rec.component->updatePosition && rec.version != 0 && t.Version() != rec.version)
      crowd.FollowMove(rec.id, t.GetPosition());
  }
  // A zero dt skips the simulation, yet agents are still bound and objects placed. The SetParams
  // calls come before the update so that it uses this frame's fields.
  if (dt > 0)
    for (SurfaceRecord& s : m_surfaces)
      if (s.used && s.crowd) s.crowd->Update(dt);
  for (int i = 0; i < static_cast<int>(m_agents.size()); ++i)
    if (m_agents[i].used && m_agents[i].surface >= 0) PlaceObject(i, dt);
}

}  // namespace engine
