// The guide line: the navmesh route from the player to the marker switched on last, drawn above the
// floor when asked (after the frame's updates), taken away when cleared or when nothing is left to lead to.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/fx/LineRenderer.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/services/GuideLine.h"

namespace engine {
namespace {

struct GuideLines : ::testing::Test {
  std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();
  PhysicsSystem& physics = PhysicsSystem::Install(*runtime);
  NavSystem& nav = NavSystem::Install(*runtime);
  LogCapture log;
  GuideLine* guide = nullptr;
  LineRenderer* line = nullptr;

  GameObject* Box(const std::string& name, Vec3 center, Vec3 size) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(center);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
  }
  GuideLineTarget* Marker(const std::string& name, Vec3 at, bool on = true) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(at);
    go->SetActive(on);
    return go->AddComponent<GuideLineTarget>();
  }
  /// A 20 × 20 floor split by a wall from z = −6 to 6, an island at x = 20, and the player at x = −5.
  void SetUp() override {
    Log::SetEchoToStderr(false);
    GameObject* level = GameObject::Create("Level");
    for (GameObject* part : {Box("Floor", {0, -0.5f, 0}, {20, 1, 20}), Box("Wall", {0, 1, 0}, {1, 2, 12}),
                             Box("Island", {20, -0.5f, 0}, {4, 1, 4})})
      part->GetTransform()->SetParent(level->GetTransform());
    auto* surface = level->AddComponent<NavMeshSurface>();
    surface->collectObjects = NavMeshCollectObjects::Children;
    surface->agentRadius = 0.3f;
    GameObject* player = GameObject::Create("Player");
    player->SetTag("Player");
    player->GetTransform()->SetPosition({-5, 0, 0});
    GameObject* go = GameObject::Create("GuideLine");
    line = go->AddComponent<LineRenderer>();
    guide = go->AddComponent<GuideLine>();
    runtime->Frame(1.0 / 60);
  }
  void TearDown() override { Log::SetEchoToStderr(true); }

  /// Asks for the route and lets the frame draw it.
  void Ask() {
    guide->FindPath();
    runtime->Frame(1.0 / 60);
  }
  Vec3 End() const { return line->positions.back(); }
};

TEST_F(GuideLines, TheRouteGoesAroundTheWallFromThePlayerToTheMarkerJustAboveTheFloor) {
  Marker("Door", {5, 0, 0});
  Ask();
  ASSERT_GE(line->PositionCount(), 3);
  EXPECT_LT(glm::length(line->positions.front() - Vec3(-5, guide->groundOffset, 0)), 0.3f);
  EXPECT_LT(glm::length(End() - Vec3(5, guide->groundOffset, 0)), 0.3f);
  bool aroundEnd = false;
  for (const Vec3& p : line->positions) {
    EXPECT_NEAR(p.y, guide->groundOffset, 0.2f);
    aroundEnd = aroundEnd || std::abs(p.z) > 6.2f;
  }
  EXPECT_TRUE(aroundEnd);
  EXPECT_TRUE(line->useWorldSpace);
}

TEST_F(GuideLines, TheMarkerSwitchedOnLastLeadsEvenWhenSwitchedOnAfterTheRequest) {
  Marker("Desk", {5, 0, 3});
  GuideLineTarget* board = Marker("Board", {-5, 0, 8}, false);
  guide->FindPath();
  board->GetGameObject()->SetActive(true);  // the same event list, after its ChangeHint
  runtime->Frame(1.0 / 60);
  EXPECT_LT(glm::length(End() - Vec3(-5, guide->groundOffset, 8)), 0.3f);

  board->GetGameObject()->SetActive(false);
  Ask();
  EXPECT_LT(glm::length(End() - Vec3(5, guide->groundOffset, 3)), 0.3f);
}

TEST_F(GuideLines, NothingIsDrawnWithoutAMarkerAfterAClearOrWithoutARoute) {
  Ask();
  EXPECT_FALSE(guide->HasRoute());

  GuideLineTarget* door = Marker("Door", {5, 0, 0});
  Ask();
  ASSERT_TRUE(guide->HasRoute());
  guide->FindPath();
  guide->Clear();  // a request still waiting goes with it
  runtime->Frame(1.0 / 60);
  EXPECT_FALSE(guide->HasRoute());

  door->GetGameObject()->SetActive(false);
  Marker("Sky", {0, 0, 50});  // far from the floor
  Ask();
  EXPECT_FALSE(guide->HasRoute());
  EXPECT_TRUE(log.Contains("GuideLine: no route on the navmesh from the player to 'Sky'"));
}

}  // namespace
}  // namespace engine
