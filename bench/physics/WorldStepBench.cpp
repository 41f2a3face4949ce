// The usual pile of spheres: 200 dynamic spheres dropped on a floor, stepped at 1/60 s, the median of
// the first 300 steps (five seconds, from the drop to the rest), through Bullet directly (the baseline)
// and through our library layer (PhysicsWorld).
//
// Then one fixed step (0.02 s) of the same pile with 20 agents walking to and fro on the floor: driven
// through Bullet and Detour directly, through our library layer (PhysicsWorld, NavCrowd) and through
// the components on scene objects (one frame of the loop). Every 250 steps (5 s, by when the pile has
// settled) the world is built again, off the clock, so each variant measures the same sequence of steps.

#include <benchmark/benchmark.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/BenchSummary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshInternal.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeTriangles.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

// One step in seconds, shared by the three StepBench worlds and the trajectory preview; the direct
// world's damping is derived from it as well, so a change here reaches all of them.
constexpr float kStep = 0.02f;
constexpr int kSpheres = 200;
constexpr int kAgents = 20;
// Also sizes the BM_WorldStep runs: 5 * 250 = 1250 iterations are five full drops, so each drop
// phase weighs the same in the mean. Keep the iteration count a whole multiple of this, or the
// costly early steps get a different share.
constexpr int kStepsPerDrop = 250;

/// Where sphere i starts: a 5 × 5 column of balls, 8 high, each layer nudged so the pile tumbles.
Vec3 SpherePosition(int i) {
  // For example i = 57 gives layer 2, cell 7, nudge 0.26, hence (0.26, 3.3, -1.36). Spacings of
  // 1.1 across and 1.15 up exceed the ball diameter of 1, so no two balls overlap at the start.
  // The 200 balls fill layers 0 to 7.
  const int layer = i / 25, cell = i % 25;
  const float nudge = 0.13f * static_cast<float>(layer % 3);
  return {-2.2f + 1.1f * static_cast<float>(cell % 5) + nudge, 1.0f + 1.15f * static_cast<float>(layer),
          -2.2f + 1.1f * static_cast<float>(cell / 5) - nudge};
}

/// Agent i walks between these two points, away from the pile in the middle.
Vec3 AgentEnd(int i, bool far) {
  // Each agent has its own lane along x, from z = -9 for agent 0 to z = 8.1 for agent 19, all on
  // the floor, which reaches 10 each way.
  const float z = -9 + 0.9f * static_cast<float>(i);
  return {far ? 8.5f : -8.5f, 0, z};
}

// The cell size must equal the one SceneWorld sets on its NavMeshSurface, so that the variants are
// compared at the same navmesh resolution.
NavMeshBuildSettings FloorSettings() {
  NavMeshBuildSettings s;
  s.cellSize = 0.3f;
  return s;
}

/// The navmesh of the 20 × 20 floor (top at y = 0) for the variants without scene objects.
std::unique_ptr<NavMesh> BuildFloorMesh() {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  ShapeSettings floor;
  floor.type = ShapeType::Box;
  floor.halfExtents = {10, 0.5f, 10};
  AppendShapeTriangles(floor, glm::translate(Mat4(1), Vec3(0, -0.5f, 0)), vertices, indices);
  auto mesh = std::make_unique<NavMesh>();
  mesh->Build(vertices, indices, FloorSettings());
  return mesh;
}

// ---- Bullet and Detour directly ------------------------------------------------------------------------

struct DirectWorld {
  // Bullet's world keeps plain pointers to the dispatcher, broadphase, solver and configuration,
  // so these have to be declared before it: members are built in this order and destroyed in
  // reverse.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape floorShape{btVector3(10, 0.5f, 10)};
  btSphereShape sphereShape{0.5f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::unique_ptr<NavMesh> mesh = BuildFloorMesh();
  // Owned by hand: Detour allocates it and the destructor gives it back with dtFreeCrowd.
  dtCrowd* crowd = dtAllocCrowd();
  // Entry i tells whether agent i is heading for its far end; it starts true, as the first target
  // is the far one.
  std::vector<bool> goingFar;

  DirectWorld() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    // Mass 0 makes a body static in Bullet. With no motion state given, the start position comes
    // from m_startWorldTransform.
    btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, &floorShape);
    floorInfo.m_friction = 0.6f;
    floorInfo.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
    bodies.push_back(std::make_unique<btRigidBody>(floorInfo));
    world.addRigidBody(bodies.back().get());
    // Computed once, because all the balls share one shape and a mass of 1.
    btVector3 inertia;
    sphereShape.calculateLocalInertia(1, inertia);
    for (int i = 0; i < kSpheres; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &sphereShape, inertia);
      info.m_friction = 0.6f;
      const Vec3 p = SpherePosition(i);
      info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      // Bullet scales angular velocity by (1 - damping)^dt each step, so the damping set below is
      // worked backwards: 1 - 0.999^50 is about 0.0488, and 0.9512^0.02 gives back the factor
      // 0.999 per step, that is 1 - 0.05 * 0.02.
      bodies.push_back(std::make_unique<btRigidBody>(info));
      // The same angular drag of 0.05 a second that our bodies get by default.
      bodies.back()->setDamping(0, 1 - std::pow(1 - 0.05f * kStep, 1 / kStep));
      // Bullet turns this force on by default. A ball has the same inertia about every axis, so
      // the gyroscopic term is zero and clearing the flag saves work without changing the motion.
      bodies.back()->setFlags(bodies.back()->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
      world.addRigidBody(bodies.back().get());
    }
    // Room for 128 agents of radius up to 2. This must come before the avoidance settings and
    // addAgent, which need the crowd's storage.
    crowd->init(128, 2, mesh->Internal().mesh);
    // The avoidance quality our crowd uses.
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    // Only these three fields change; the rest keep Detour's defaults through the copy. Slot 0 is
    // the one the agents use, since p{} below leaves their obstacleAvoidanceType at 0.
    avoidance.adaptiveDivs = 7;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    for (int i = 0; i < kAgents; ++i) {
      dtCrowdAgentParams p{};
      p.radius = 0.5f;
      p.height = 2;
      p.maxAcceleration = 8;
      p.maxSpeed = 3.5f;
      // With a radius of 0.5 this is 6 units for neighbours and walls, and the path optimisation
      // range below is 15.
      p.collisionQueryRange = p.radius * 12;
      p.pathOptimizationRange = p.radius * 30;
      p.separationWeight = 2;
      p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                      DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
      const Vec3 start = AgentEnd(i, false);
      // A fresh crowd hands out slots from 0 upwards, so index equals i. Step relies on that when
      // it uses i for both the crowd and goingFar.
      const int index = crowd->addAgent(&start.x, &p);
      goingFar.push_back(true);
      Target(index, AgentEnd(i, true));
    }
  }
  // The bodies are destroyed before the world, being declared after it, so they are taken out
  // first; otherwise the world would be left with dangling pointers. The crowd is freed here while
  // the navmesh it refers to still exists, as members go only after this body.
  ~DirectWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    dtFreeCrowd(crowd);
  }
  // Detour wants a polygon and a point on it rather than a free position, so the goal is first
  // snapped to the nearest polygon.
  void Target(int index, Vec3 target) {
    const NavMesh::Impl& m = mesh->Internal();
    float nearest[3];
    const dtPolyRef ref = m.Nearest(&target.x, nearest);
    crowd->requestMoveTarget(index, ref, nearest);
  }
  void Step() {
    // With 0 substeps Bullet advances by exactly the time given, in one step, with no accumulator
    // or interpolation, so each call costs one simulation step.
    world.stepSimulation(kStep, 0, kStep);
    crowd->update(kStep, nullptr);
    for (int i = 0; i < kAgents; ++i) {
      const dtCrowdAgent* ag = crowd->getAgent(i);
      const Vec3 goal = AgentEnd(i, goingFar[i]);
      // Distance in the xz plane only, so a height difference between the agent on the navmesh and
      // the goal at y = 0 can't keep it from arriving.
      if (dtVdist2D(ag->npos, &goal.x) < 0.5f) {
        // Flipped first, so that the next line asks for the new end and not the one just reached.
        goingFar[i] = !goingFar[i];
        Target(i, AgentEnd(i, goingFar[i]));
      }
    }
  }
};

// ---- Our library layer ---------------------------------------------------------------------------------

struct LibraryWorld {
  PhysicsWorld world;
  // Declared before crowd, which is built from *mesh and must be destroyed before it.
  std::unique_ptr<NavMesh> mesh = BuildFloorMesh();
  NavCrowd crowd{*mesh};
  std::vector<NavAgentId> agents;
  std::vector<bool> goingFar;

  LibraryWorld() {
    BodySettings floor;
    floor.type = BodyType::Static;
    floor.position = {0, -0.5f, 0};
    ColliderSettings box;
    box.shape.type = ShapeType::Box;
    box.shape.halfExtents = {10, 0.5f, 10};
    world.AddCollider(world.CreateBody(floor), box);
    ColliderSettings ball;
    ball.shape.type = ShapeType::Sphere;
    ball.shape.radius = 0.5f;
    for (int i = 0; i < kSpheres; ++i) {
      BodySettings s;
      s.position = SpherePosition(i);
      world.AddCollider(world.CreateBody(s), ball);
    }
    for (int i = 0; i < kAgents; ++i) {
      // The agent takes the library's default settings; ids are stored in order, so agents[i] and
      // goingFar[i] belong together.
      agents.push_back(crowd.AddAgent(AgentEnd(i, false), {}));
      goingFar.push_back(true);
      crowd.SetDestination(agents.back(), AgentEnd(i, true));
    }
  }
  void Step() {
    world.Step(kStep);
    crowd.Update(kStep);
    for (int i = 0; i < kAgents; ++i) {
      const Vec3 at = crowd.State(agents[i]).position;
      const Vec3 goal = AgentEnd(i, goingFar[i]);
      // The same arrival test as in DirectWorld: within 0.5 on the ground plane, ignoring height.
      if (glm::length(Vec2(at.x - goal.x, at.z - goal.z)) < 0.5f) {
        goingFar[i] = !goingFar[i];
        crowd.SetDestination(agents[i], AgentEnd(i, goingFar[i]));
      }
    }
  }
};

// ---- Components on scene objects -------------------------------------------------------------------

/// Sends its agent to the other end each time it gets near its goal.
class Shuttle final : public Behaviour {
 public:
  // Both index and agent have to be filled in before Start runs, since Start uses them unchecked;
  // SceneWorld does so right after adding the components.
  int index = 0;
  bool goingFar = true;
  NavMeshAgent* agent = nullptr;
  void Start() override { agent->SetDestination(AgentEnd(index, true)); }
  void Update() override {
    const Vec3 at = GetTransform()->GetPosition();
    const Vec3 goal = AgentEnd(index, goingFar);
    if (glm::length(Vec2(at.x - goal.x, at.z - goal.z)) < 0.5f) {
      goingFar = !goingFar;
      agent->SetDestination(AgentEnd(index, goingFar));
    }
  }
};

// The same floor, balls and walkers built from components. The turning round at each end is done
// by Shuttle instead of by Step.
struct SceneWorld {
  std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();

  SceneWorld() {
    PhysicsSystem::Install(*runtime);
    NavSystem::Install(*runtime);
    GameObject* floor = GameObject::Create("Floor");
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    // Full size here, where the other variants give half extents: 20 × 1 × 20 is the same box, and
    // with its centre at y = -0.5 the top is again at 0.
    floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
    floor->AddComponent<NavMeshSurface>()->cellSize = 0.3f;
    for (int i = 0; i < kSpheres; ++i) {
      GameObject* ball = GameObject::Create("Ball");
      ball->GetTransform()->SetPosition(SpherePosition(i));
      ball->AddComponent<SphereCollider>();
      ball->AddComponent<Rigidbody>();
    }
    for (int i = 0; i < kAgents; ++i) {
      GameObject* walker = GameObject::Create("Walker");
      walker->GetTransform()->SetPosition(AgentEnd(i, false));
      auto* shuttle = walker->AddComponent<Shuttle>();
      shuttle->index = i;
      shuttle->agent = walker->AddComponent<NavMeshAgent>();
    }
    // Called in the constructor, which StepBench runs off the clock, so this work doesn't land in
    // the first timed frame.
    NavSystem::Current().BuildPending();
  }
  void Step() { runtime->Frame(kStep); }
};

// ---- The pile alone, at 1/60 s ---------------------------------------------------------------------------

constexpr float kPileStep = 1.0f / 60;
constexpr int kPileSteps = 300;

// Unlike DirectWorld, this one leaves Bullet's own defaults for damping, the gyroscopic force and
// the bounding box updates.
struct BulletPile {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape floorShape{btVector3(10, 0.5f, 10)};
  btSphereShape sphereShape{0.5f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  BulletPile() {
    world.setGravity(btVector3(0, -9.81f, 0));
    btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, &floorShape);
    floorInfo.m_friction = 0.6f;
    floorInfo.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
    bodies.push_back(std::make_unique<btRigidBody>(floorInfo));
    world.addRigidBody(bodies.back().get());
    btVector3 inertia;
    sphereShape.calculateLocalInertia(1, inertia);
    for (int i = 0; i < kSpheres; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &sphereShape, inertia);
      info.m_friction = 0.6f;
      const Vec3 p = SpherePosition(i);
      info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get());
    }
  }
  ~BulletPile() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  void Step() { world.stepSimulation(kPileStep, 0, kPileStep); }
};

// Same floor, ball radius and start positions as BulletPile; settings not named here are the
// library's defaults.
struct LibraryPile {
  PhysicsWorld world;
  LibraryPile() {
    BodySettings floor;
    floor.type = BodyType::Static;
    floor.position = {0, -0.5f, 0};
    ColliderSettings box;
    box.shape.type = ShapeType::Box;
    box.shape.halfExtents = {10, 0.5f, 10};
    world.AddCollider(world.CreateBody(floor), box);
    ColliderSettings ball;
    ball.shape.type = ShapeType::Sphere;
    ball.shape.radius = 0.5f;
    for (int i = 0; i < kSpheres; ++i) {
      BodySettings s;
      s.position = SpherePosition(i);
      world.AddCollider(world.CreateBody(s), ball);
    }
  }
  void Step() { world.Step(kPileStep); }
};

/// 300 steps from the drop, each timed; the figure is their median (as counter median_us).
template <class Pile>
void PileBench(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  std::vector<double> steps;
  for (auto _ : state) {
    state.PauseTiming();
    // Cleared for every run, so the median covers the last drop only.
    steps.clear();
    auto pile = std::make_unique<Pile>();
    state.ResumeTiming();
    for (int i = 0; i < kPileSteps; ++i) {
      const auto start = std::chrono::steady_clock::now();
      pile->Step();
      steps.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.PauseTiming();
    // Torn down while the timer is paused, so that destroying 201 bodies isn't counted.
    pile.reset();
    state.ResumeTiming();
  }
  std::sort(steps.begin(), steps.end());
  // With 300 samples this is element 150, the upper of the two middle values. A median keeps a few
  // slow steps from shifting the figure.
  state.counters["median_us"] = steps.empty() ? 0 : steps[steps.size() / 2];
}

void BM_SpherePile_BulletDirectly(benchmark::State& state) { PileBench<BulletPile>(state); }
void BM_SpherePile_PhysicsWorld(benchmark::State& state) { PileBench<LibraryPile>(state); }
// One iteration is a whole drop of 300 steps, so the time reported is for the drop and median_us
// is the per-step figure.
BENCHMARK(BM_SpherePile_BulletDirectly)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SpherePile_PhysicsWorld)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- The pile with agents, at 0.02 s ---------------------------------------------------------------------

template <class World>
void StepBench(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  auto world = std::make_unique<World>();
  int steps = 0;
  for (auto _ : state) {
    // Tested before the step, so in 1250 iterations the world is rebuilt four times, before steps
    // 251, 501, 751 and 1001.
    if (steps == kStepsPerDrop) {
      state.PauseTiming();
      // The old world goes before the new one is made, so two never exist together. SceneWorld
      // needs this, as it reaches its systems and creates objects through static calls that name
      // no runtime.
      world.reset();
      world = std::make_unique<World>();
      steps = 0;
      state.ResumeTiming();
    }
    world->Step();
    ++steps;
  }
}

void BM_WorldStep_BulletAndDetourDirectly(benchmark::State& state) { StepBench<DirectWorld>(state); }
void BM_WorldStep_PhysicsWorldAndNavCrowd(benchmark::State& state) { StepBench<LibraryWorld>(state); }
void BM_WorldStep_SceneObjects(benchmark::State& state) { StepBench<SceneWorld>(state); }

/// A trajectory preview inside one frame: a ghost ball in a scene's local world is stepped 500 times,
/// and after each step a trigger marker is left where it is (markers pile up over the shots).
void BM_TrajectoryPreview(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  Runtime runtime;
  PhysicsSystem::Install(runtime);
  PhysicsSystem::Current().SetAutoSimulation(false);
  runtime.CreateScene("MainScene");
  // The scene gets a physics world slot of its own, so Simulate on it steps the ghost and markers
  // apart from MainScene.
  Scene* prediction = runtime.CreateScene("ScenePredicitonPhysics", "", runtime.NewPhysicsWorldSlot());
  const PhysicsScene local{prediction->PhysicsWorld()};
  for (auto _ : state) {
    GameObject* ghost = GameObject::Create("Ghost");
    ghost->AddComponent<SphereCollider>();
    // Moved before the Rigidbody is added, so the impulse goes to a body that is already in the
    // prediction scene.
    runtime.MoveToScene(ghost, prediction);
    ghost->AddComponent<Rigidbody>()->AddForce({0, 20, 15}, ForceMode::Impulse);
    for (int i = 0; i < 500; ++i) {
      // 500 steps of 0.02 s trace ten seconds of flight per shot.
      local.Simulate(kStep);
      GameObject* marker = GameObject::Create("Marker");
      marker->AddComponent<SphereCollider>()->isTrigger = true;
      marker->GetTransform()->SetLocalScale(Vec3(0.8f));
      marker->GetTransform()->SetPosition(ghost->GetTransform()->GetPosition());
      runtime.MoveToScene(marker, prediction);
    }
    // Only the ghost goes; its 500 markers stay, so each shot runs among more colliders than the
    // last, up to 2000 markers after four.
    runtime.DestroyImmediate(ghost);
  }
  state.SetLabel(std::to_string(PhysicsSystem::Current().ColliderCount()) + " markers at the end");
}
// The count is fixed because the cost grows with every shot; a number chosen by the benchmark
// library would change the mean.
BENCHMARK(BM_TrajectoryPreview)->Unit(benchmark::kMillisecond)->Iterations(4);

BENCHMARK(BM_WorldStep_BulletAndDetourDirectly)->Unit(benchmark::kMicrosecond)->Iterations(5 * kStepsPerDrop);
BENCHMARK(BM_WorldStep_PhysicsWorldAndNavCrowd)->Unit(benchmark::kMicrosecond)->Iterations(5 * kStepsPerDrop);
BENCHMARK(BM_WorldStep_SceneObjects)->Unit(benchmark::kMicrosecond)->Iterations(5 * kStepsPerDrop);

}  // namespace

// The strings below repeat the benchmark function names and the counter name median_us, so a
// rename above has to be made here too. In each ratio our variant comes first and the direct one
// second.
int main(int argc, char** argv) {
  using namespace oakbench;
  Summary summary;
  summary.Ratio("200 spheres on a floor, median step at 1/60 s", Counter("BM_SpherePile_PhysicsWorld", "median_us", "µs"),
                Counter("BM_SpherePile_BulletDirectly", "median_us", "µs"), NoGoal());
  summary.Ratio("pile and 20 agents: library layer vs direct", oakbench::Time("BM_WorldStep_PhysicsWorldAndNavCrowd", "µs"),
                oakbench::Time("BM_WorldStep_BulletAndDetourDirectly", "µs"), NoGoal());
  summary.Ratio("pile and 20 agents: scene objects vs direct", oakbench::Time("BM_WorldStep_SceneObjects", "µs"),
                oakbench::Time("BM_WorldStep_BulletAndDetourDirectly", "µs"), NoGoal());
  return summary.Run(argc, argv);
}
