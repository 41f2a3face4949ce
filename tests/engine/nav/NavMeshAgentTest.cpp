// Navmesh surfaces built from scene colliders and agents moving scene objects, stepped by frames.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavRegistration.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {
namespace {

// Runs navmesh surfaces and agents inside a live runtime and checks where the agents' objects end
// up. The Level fixture puts a floor, a wall and an island under one root that carries the
// surface. The walking tests then add an agent, give it a destination and step frames until
// Arrived holds. SetDestination answers at once, but the path itself comes with a later frame, so
// path status is read after stepping. Times are sums of kFrame steps, not clock time.
constexpr double kFrame = 1.0 / 60;

/// The arrival test game code uses: not pending, within the stopping distance, standing, complete.
bool Arrived(const NavMeshAgent& a) {
  // Checked first: right after SetDestination no path has been found yet, so distance and status
  // say nothing about the new destination.
  if (a.PathPending()) return false;
  if (a.RemainingDistance() > a.stoppingDistance) return false;
  // Being within the stopping distance is not enough, as the agent may still be braking there. An
  // agent without a path skips this check.
  if (a.HasPath() && a.Velocity() != Vec3(0)) return false;
  // Rejects an agent that stands at the end of a partial path, such as the floor edge nearest the
  // island.
  return a.PathStatus() == NavMeshPathStatus::PathComplete;
}

struct Level : ::testing::Test {
  // Declared before the two systems because members are initialized in declaration order and both
  // are installed into this runtime.
  std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();
  PhysicsSystem& physics = PhysicsSystem::Install(*runtime);
  NavSystem& nav = NavSystem::Install(*runtime);
  LogCapture log;
  NavMeshSurface* surface = nullptr;

  // The centre is a world position, set before parenting, and size is the full extent, not half.
  // The yard pieces rely on parenting to keep the world position: their root is at z = 100 and
  // their centres are given at z = 100 too.
  GameObject* Box(const std::string& name, Vec3 center, Vec3 size, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(center);
    if (parent) go->GetTransform()->SetParent(parent);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
  }
  /// The 20 × 20 floor split by a wall from z = −6 to 6, and an island at x = 20; a surface on a root.
  void SetUp() override {
    Log::SetEchoToStderr(false);
    GameObject* level = GameObject::Create("Level");
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, level->GetTransform());
    Box("Wall", {0, 1, 0}, {1, 2, 12}, level->GetTransform());
    Box("Island", {20, -0.5f, 0}, {4, 1, 4}, level->GetTransform());
    surface = level->AddComponent<NavMeshSurface>();
    surface->cellSize = 0.2f;
  }
  NavMeshAgent* Agent(Vec3 position) {
    GameObject* go = GameObject::Create("Walker");
    go->GetTransform()->SetPosition(position);
    return go->AddComponent<NavMeshAgent>();
  }
  /// Frames until `done` holds; returns the seconds taken, or -1.
  template <class Fn>
  double RunUntil(Fn done, double limit) {
    // The condition is tested after each frame, so the smallest time returned is one kFrame and a
    // result above 0 means success. A condition that stays false simply runs the simulation for
    // the whole limit.
    for (double t = kFrame; t <= limit; t += kFrame) {
      runtime->Frame(kFrame);
      if (done()) return t;
    }
    return -1;
  }
};

TEST_F(Level, AgentWalksItsObjectAroundTheWallAndReportsArrival) {
  NavMeshAgent* agent = Agent({-5, 0, 0});
  // This frame puts the agent on the mesh before a destination is given.
  runtime->Frame(kFrame);
  ASSERT_TRUE(agent->IsOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  // The request is only queued here; the next frame turns it into a path, which is why the checks
  // on both sides of that frame differ.
  EXPECT_TRUE(agent->PathPending());
  EXPECT_FALSE(Arrived(*agent));
  runtime->Frame(kFrame);
  EXPECT_FALSE(agent->PathPending());
  EXPECT_TRUE(agent->HasPath());

  Transform& t = *agent->GetTransform();
  float widest = 0;
  const double took = RunUntil(
      [&] {
        // Sampled in every frame because the final position does not show which way the agent
        // went.
        widest = std::max(widest, std::abs(t.GetPosition().z));
        return Arrived(*agent);
      },
      12);
  ASSERT_GT(took, 0) << "never arrived";
  // The way round a wall end is about 2 · √(5² + 6.5²) ≈ 16.4 m, so the two bounds allow average
  // speeds of roughly 2.2 to 3.6 m/s. The straight 10 m line through the wall would take less time
  // at the same speed.
  EXPECT_GT(took, 4.5);
  EXPECT_LT(took, 7.5);
  EXPECT_GT(widest, 6);  // round an end of the wall
  EXPECT_NEAR(t.GetPosition().x, 5, 0.05f);
  EXPECT_NEAR(t.GetPosition().z, 0, 0.05f);
  // The height gets a wider tolerance than x and z because the mesh surface may lie slightly above
  // the floor.
  EXPECT_NEAR(t.GetPosition().y, 0, 0.15f);
  EXPECT_EQ(agent->RemainingDistance(), 0);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(Level, StoppingDistanceAndTurningTowardsTheMotion) {
  NavMeshAgent* agent = Agent({3, 0, -8});
  // The lane at x = 3 is clear of the wall, whose face is at x = 0.5, so the agent should stand at
  // z = 8 − 2 = 6.
  agent->stoppingDistance = 2;
  runtime->Frame(kFrame);
  agent->SetDestination({3, 0, 8});
  ASSERT_GT(RunUntil([&] { return Arrived(*agent); }, 10), 0);
  EXPECT_NEAR(agent->GetTransform()->GetPosition().z, 6, 0.3f);
  // Walking along +z, it turned to face +z.
  EXPECT_NEAR(agent->GetTransform()->Forward().z, 1, 1e-3f);
}

TEST_F(Level, UnreachableAndOffMeshDestinations) {
  NavMeshAgent* agent = Agent({5, 0, 0});
  runtime->Frame(kFrame);
  // Accepted although the island cannot be reached: the point lies on the mesh, and only the path
  // search finds that nothing connects to it.
  ASSERT_TRUE(agent->SetDestination({20, 0, 0}));
  RunUntil([] { return false; }, 3);
  EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathPartial);
  EXPECT_FALSE(Arrived(*agent));
  // The floor ends at x = 10 and the mesh stops short of that edge, so passing 8.5 shows that the
  // partial path was walked.
  EXPECT_GT(agent->GetTransform()->GetPosition().x, 8.5f);
  // This point is 50 m beyond the floor, so the call fails at once and the status turns invalid
  // without another frame.
  EXPECT_FALSE(agent->SetDestination({0, 0, 60}));
  EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathInvalid);
  EXPECT_FALSE(Arrived(*agent));

  // The same three outcomes, asked for without an agent. One path object is reused, so the empty
  // corners at the end also show that a failed query clears the earlier result.
  NavMeshPath path;
  EXPECT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_GE(path.corners.size(), 3u);
  // A partial path still counts as success here, so callers must read the status to tell it from a
  // complete one.
  EXPECT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {20, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  EXPECT_FALSE(NavMesh::CalculatePath({-5, 0, 0}, {0, 0, 60}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
}

TEST_F(Level, AgentOffEveryNavMeshSaysSoOnce) {
  NavMeshAgent* agent = Agent({0, 0, 80});
  runtime->Frame(kFrame);
  EXPECT_FALSE(agent->IsOnNavMesh());
  // Both calls are refused, yet the agent remembers where it was told to go, and the two refusals
  // do not add an error each.
  EXPECT_FALSE(agent->SetDestination({5, 0, 0}));
  EXPECT_FALSE(agent->SetDestination({5, 0, 1}));
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  // Put somewhere walkable, it takes up the destination it was given.
  agent->GetTransform()->SetPosition({-5, 0, -8});
  ASSERT_GT(RunUntil([&] { return Arrived(*agent); }, 10), 0);
  // Both refused destinations have x = 5, so this holds whichever of them the agent took up.
  EXPECT_NEAR(agent->GetTransform()->GetPosition().x, 5, 0.05f);
}

TEST_F(Level, WithoutPositionUpdatesTheObjectStaysAndMovesOfTheObjectCarryTheAgent) {
  NavMeshAgent* agent = Agent({-5, 0, -8});
  agent->updatePosition = false;
  runtime->Frame(kFrame);
  agent->SetDestination({-5, 0, 8});
  // One second is enough for the simulated agent to cover more than 2 m, from z = −8 past −6,
  // while its object must stay exactly in place.
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(agent->GetTransform()->GetPosition(), (Vec3{-5, 0, -8}));
  EXPECT_GT(agent->NextPosition().z, -6);

  agent->updatePosition = true;
  // Lets object and agent agree again before the outside move, so that the next frame sees a
  // single, clear displacement.
  runtime->Frame(kFrame);
  agent->GetTransform()->SetPosition({-2, 0, 0});  // moved by someone else
  runtime->Frame(kFrame);
  EXPECT_NEAR(agent->NextPosition().x, -2, 0.1f);
  // The destination survives the move: from x = −2 the agent still walks to z = 8.
  ASSERT_GT(RunUntil([&] { return Arrived(*agent); }, 10), 0);
  EXPECT_NEAR(agent->GetTransform()->GetPosition().z, 8, 0.05f);
}

TEST_F(Level, SurfacesCollectOnlyStaticSolidCollidersOnTheirLayers) {
  // A second level with its own surface: only its children count, the wall's layer is left out and
  // a dynamic ball and a trigger are not ground. The first level's surface keeps to its children too.
  surface->collectObjects = NavMeshCollectObjects::Children;
  GameObject* yard = GameObject::Create("Yard");
  yard->GetTransform()->SetPosition({0, 0, 100});
  Box("YardFloor", {0, -0.5f, 100}, {20, 1, 20}, yard->GetTransform());
  GameObject* fence = Box("Fence", {0, 1, 100}, {1, 2, 12}, yard->GetTransform());
  // Bit 4 is cleared in the yard surface's mask below, so the fence is ignored although it is a
  // solid child.
  fence->SetLayer(4);
  GameObject* sensor = Box("Sensor", {5, 1, 100}, {4, 2, 4}, yard->GetTransform());
  // As a solid box it would cover x from 3 to 7 and z from 98 to 102, which includes the path's
  // end point.
  sensor->GetComponent<BoxCollider>()->isTrigger = true;
  GameObject* ball = Box("Ball", {-5, 0.5f, 95}, {1, 1, 1}, yard->GetTransform());
  // The rigidbody is what makes this box dynamic. It stands from y = 0 to 1, so if it were
  // collected the nearest mesh point found below would be near y = 1.
  ball->AddComponent<Rigidbody>();
  auto* yardSurface = yard->AddComponent<NavMeshSurface>();
  yardSurface->collectObjects = NavMeshCollectObjects::Children;
  yardSurface->layerMask = ~(1 << 4);
  yardSurface->cellSize = 0.2f;
  // Children and settings are complete before this call, because the build works from what exists
  // at that moment.
  ASSERT_TRUE(yardSurface->BuildNavMesh());

  NavMeshPath path;
  ASSERT_EQ(yardSurface->GetNavMesh()->FindPath({-5, 0, 100}, {5, 0, 100}, path), NavMeshPathStatus::PathComplete);
  EXPECT_EQ(path.corners.size(), 2u);  // straight across: no fence, no trigger block
  // The dynamic box left no bump in the mesh.
  Vec3 p;
  ASSERT_TRUE(yardSurface->GetNavMesh()->FindNearest({-5, 1, 95}, 2, p));
  EXPECT_NEAR(p.y, 0, 0.15f);
  // The first level's surface did not take the yard.
  EXPECT_EQ(surface->GetNavMesh()->FindPath({-5, 0, 100}, {5, 0, 100}, path), NavMeshPathStatus::PathInvalid);
}

TEST_F(Level, SurfacesBuildFromSavedGeometry) {
  const std::filesystem::path root = std::filesystem::path(OAK_BINARY_DIR) / "nav_test_content";
  std::filesystem::create_directories(root / "nav");
  runtime->Frame(kFrame);
  ASSERT_TRUE(surface->SaveGeometry((root / "nav" / "level.json").string()));
  {
    std::ofstream bad(root / "nav" / "broken.json");
    // Index 7 is out of range with three vertices, and it sits in the first triangle, hence
    // /triangles/0 in the expected message.
    bad << "{ \"vertices\": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], \"triangles\": [[0, 1, 7]] }";
  }
  // The content root is global, so it is put back before the first assertion that could leave the
  // test early. The build results are therefore kept in variables and checked afterwards.
  const std::string oldRoot = Content::Root();
  Content::SetRoot(root.string());

  GameObject* copy = GameObject::Create("Copy");
  auto* loaded = copy->AddComponent<NavMeshSurface>();
  loaded->cellSize = 0.2f;
  // Names the file without folder or extension; it resolves to nav/level.json under the content
  // root. This object has no colliders of its own.
  loaded->dataFile = "level";
  const bool built = loaded->BuildNavMesh();
  GameObject* other = GameObject::Create("Other");
  auto* broken = other->AddComponent<NavMeshSurface>();
  broken->dataFile = "broken";
  const bool brokenBuilt = broken->BuildNavMesh();
  Content::SetRoot(oldRoot);

  ASSERT_TRUE(built);
  NavMeshPath a, b;
  surface->GetNavMesh()->FindPath({-5, 0, 0}, {5, 0, 0}, a);
  loaded->GetNavMesh()->FindPath({-5, 0, 0}, {5, 0, 0}, b);
  ASSERT_EQ(a.corners.size(), b.corners.size());
  for (std::size_t i = 0; i < a.corners.size(); ++i) EXPECT_LT(glm::length(a.corners[i] - b.corners[i]), 1e-3f);

  EXPECT_FALSE(brokenBuilt);
  EXPECT_EQ(broken->GetNavMesh(), nullptr);
  ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
  const std::string error = log.Lines().back().text;
  EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
  EXPECT_NE(error.find("/triangles/0"), std::string::npos) << error;
}

TEST_F(Level, SurfacesAndAgentsComeFromSceneData) {
  reflect::Registry& r = reflect::Registry::Global();
  reflect::RegisterCoreTypes(r);
  RegisterPhysicsTypes(r);
  RegisterNavTypes(r);
  // Takes the fixture's own surface out of play, so the agent depends on the surface loaded from
  // the scene data.
  surface->SetEnabled(false);
  // Child positions are local here, unlike in Box: the ground at z = 0 under the yard ends up at
  // world z = 100.
  const auto objects = reflect::Json::parse(R"([
    {"id": "yard", "name": "Yard", "transform": {"position": [0, 0, 100]},
     "components": [{"type": "engine::NavMeshSurface", "collectObjects": "Children", "layerMask": ["Default"],
                     "cellSize": 0.2}],
     "children": [{"id": "ground", "name": "Ground", "transform": {"position": [0, -0.5, 0]},
                   "components": [{"type": "engine::BoxCollider", "size": [20, 1, 20]}]}]},
    {"id": "walker", "name": "Walker", "transform": {"position": [-5, 0, 100]},
     "components": [{"type": "engine::NavMeshAgent", "speed": 5, "stoppingDistance": 1, "updateRotation": false}]}
  ])");
  reflect::LoadContext ctx("scene.json");
  SceneBuilder builder(ctx);
  builder.Begin(objects, "/objects");
  // Building is incremental and Step returns true once finished; references are resolved only
  // after that, when all objects exist.
  while (!builder.Step(100)) {
  }
  builder.ResolveReferences();
  ASSERT_FALSE(ctx.HasErrors()) << ctx.Errors()[0].Format();
  const std::vector<GameObject*> roots = builder.TakeRoots();
  runtime->GoLive(roots);
  auto* agent = roots[1]->GetComponent<NavMeshAgent>();
  // Works straight after going live, with no frame in between.
  ASSERT_TRUE(agent->SetDestination({5, 0, 100}));
  const double took = RunUntil([&] { return Arrived(*agent); }, 5);
  ASSERT_GT(took, 0);
  EXPECT_LT(took, 2.5);  // 9 m at 5 m/s
  // It stops 1 m short of x = 5. The walk runs along +x, so the untouched rotation below shows
  // that updateRotation was honoured.
  EXPECT_NEAR(roots[1]->GetTransform()->GetPosition().x, 4, 0.2f);
  EXPECT_EQ(roots[1]->GetTransform()->GetRotation(), math::Identity());
}

}  // namespace
}  // namespace engine
