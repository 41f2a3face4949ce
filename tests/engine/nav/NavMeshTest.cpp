// Navmesh building, path queries and crowd agents, without any scene objects.

#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/NavCrowd.h"
#include "engine/physics/ShapeTriangles.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;

struct Geometry {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  void Box(Vec3 center, Vec3 half) {
    ShapeSettings s;
    s.type = ShapeType::Box;
    s.halfExtents = half;
    AppendShapeTriangles(s, glm::translate(Mat4(1), center), vertices, indices);
  }
};

/// A 20 × 20 floor (top at y = 0) split by a wall along z from −6 to 6, and a separate 4 × 4 island at x = 20.
Geometry Level() {
  Geometry g;
  g.Box({0, -0.5f, 0}, {10, 0.5f, 10});
  g.Box({0, 1, 0}, {0.5f, 1, 6});
  g.Box({20, -0.5f, 0}, {2, 0.5f, 2});
  return g;
}

/// Within 5 cm across; the mesh's surface may sit up to a voxel (0.1 m here) above the floor.
bool Near(Vec3 onMesh, Vec3 floorPoint) {
  return glm::length(Vec2(onMesh.x - floorPoint.x, onMesh.z - floorPoint.z)) < 0.05f &&
         std::abs(onMesh.y - floorPoint.y) <= 0.15f;
}

float Length(const std::vector<Vec3>& corners) {
  float sum = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) sum += glm::length(corners[i] - corners[i - 1]);
  return sum;
}

struct NavLevel : ::testing::Test {
  NavMesh mesh;
  void SetUp() override {
    const Geometry g = Level();
    NavMeshBuildSettings settings;
    settings.cellSize = 0.2f;
    std::string error;
    ASSERT_TRUE(mesh.Build(g.vertices, g.indices, settings, &error)) << error;
  }
};

TEST_F(NavLevel, PathGoesAroundTheWall) {
  NavMeshPath path;
  ASSERT_EQ(mesh.FindPath({-5, 0, 0}, {5, 0, 0}, path), NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(glm::length(path.corners.front() - Vec3(-5, 0, 0)), 0, 0.3f);
  EXPECT_NEAR(glm::length(path.corners.back() - Vec3(5, 0, 0)), 0, 0.3f);
  // Around an end of the wall (|z| > 6, plus the agent radius) and no shorter than that detour.
  bool aroundEnd = false;
  for (const Vec3& c : path.corners) aroundEnd = aroundEnd || std::abs(c.z) > 6.4f;
  EXPECT_TRUE(aroundEnd);
  EXPECT_GT(Length(path.corners), 2 * std::sqrt(5.0f * 5.0f + 6.5f * 6.5f) - 0.5f);
}

TEST_F(NavLevel, UnreachablePointsGiveAPartialOrInvalidPath) {
  NavMeshPath path;
  // The island is on the mesh but not connected: the path ends at the main floor's edge nearest to it.
  EXPECT_EQ(mesh.FindPath({5, 0, 0}, {20, 0, 0}, path), NavMeshPathStatus::PathPartial);
  ASSERT_FALSE(path.corners.empty());
  EXPECT_GT(path.corners.back().x, 9);
  EXPECT_LT(path.corners.back().x, 10);
  // Far from every polygon: no path at all.
  EXPECT_EQ(mesh.FindPath({5, 0, 0}, {0, 0, 50}, path), NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
  EXPECT_EQ(mesh.FindPath({0, 30, 0}, {5, 0, 0}, path), NavMeshPathStatus::PathInvalid);
}

TEST_F(NavLevel, NearestPointRespectsTheDistance) {
  Vec3 p;
  ASSERT_TRUE(mesh.FindNearest({3, 1, 3}, 2, p));
  EXPECT_NEAR(p.y, 0, 0.2f);
  EXPECT_FALSE(mesh.FindNearest({3, 5, 3}, 2, p));
}

TEST(NavMeshBuild, RefusesBadInputWithAReason) {
  struct Case {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
    const char* expected;
  };
  Geometry wall;  // only a tall thin wall: nothing to stand on
  wall.Box({0, 5, 0}, {0.05f, 5, 3});
  const Case cases[] = {
      {{}, {}, "no triangles"},
      {{{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}, "out of range"},
      {wall.vertices, wall.indices, "no walkable surface"},
  };
  for (const Case& c : cases) {
    NavMesh mesh;
    std::string error;
    EXPECT_FALSE(mesh.Build(c.vertices, c.indices, {}, &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_FALSE(mesh.IsBuilt());
  }
}

struct Crowd : NavLevel {
  std::unique_ptr<NavCrowd> crowd;
  void SetUp() override {
    NavLevel::SetUp();
    crowd = std::make_unique<NavCrowd>(mesh);
  }
};

TEST_F(Crowd, AgentWalksAroundTheWallAndStandsAtTheDestination) {
  NavAgentParams params;
  const NavAgentId agent = crowd->AddAgent({-5, 0, 0}, params);
  ASSERT_TRUE(agent);
  ASSERT_TRUE(crowd->SetDestination(agent, {5, 0, 0}));
  EXPECT_TRUE(crowd->State(agent).pathPending);
  crowd->Update(kStep);
  EXPECT_FALSE(crowd->State(agent).pathPending);
  EXPECT_TRUE(crowd->State(agent).hasPath);
  EXPECT_GT(crowd->State(agent).remainingDistance, 16);

  float maxAbsZ = 0;
  float arrivedAt = -1;
  for (float t = kStep; t < 15 && arrivedAt < 0; t += kStep) {
    crowd->Update(kStep);
    const NavAgentState s = crowd->State(agent);
    maxAbsZ = std::max(maxAbsZ, std::abs(s.position.z));
    EXPECT_LE(glm::length(s.velocity), params.speed * 1.01f);
    if (s.remainingDistance == 0 && s.velocity == Vec3(0)) arrivedAt = t;
  }
  ASSERT_GT(arrivedAt, 0) << "never arrived";
  const NavAgentState s = crowd->State(agent);
  EXPECT_EQ(s.pathStatus, NavMeshPathStatus::PathComplete);
  EXPECT_TRUE(Near(s.position, {5, 0, 0}));
  EXPECT_GT(maxAbsZ, 6);  // it went round an end of the wall
  // About 17 m at 3.5 m/s plus starting and braking.
  EXPECT_GT(arrivedAt, 4.5f);
  EXPECT_LT(arrivedAt, 7.5f);
}

TEST_F(Crowd, StoppingDistanceEndsTheWalkShortOfTheDestinationAtRest) {
  NavAgentParams params;
  params.stoppingDistance = 2;
  const NavAgentId agent = crowd->AddAgent({2, 0, -8}, params);
  crowd->SetDestination(agent, {2, 0, 8});
  float stoodAt = -1;
  for (float t = 0; t < 10 && stoodAt < 0; t += kStep) {
    crowd->Update(kStep);
    const NavAgentState s = crowd->State(agent);
    if (!s.pathPending && s.remainingDistance <= params.stoppingDistance && s.velocity == Vec3(0)) stoodAt = t;
  }
  ASSERT_GT(stoodAt, 0);
  const NavAgentState s = crowd->State(agent);
  EXPECT_NEAR(s.remainingDistance, 2, 0.25f);  // braked in time: no overshoot past the stopping point
  EXPECT_TRUE(s.hasPath);
  EXPECT_EQ(s.pathStatus, NavMeshPathStatus::PathComplete);
}

TEST_F(Crowd, StoppedAgentBrakesKeepsItsPathAndGoesOnWhenResumed) {
  NavAgentParams params;
  const NavAgentId agent = crowd->AddAgent({2, 0, -8}, params);
  crowd->SetDestination(agent, {2, 0, 8});
  for (int i = 0; i < 50; ++i) crowd->Update(kStep);
  params.isStopped = true;
  crowd->SetParams(agent, params);
  for (int i = 0; i < 50; ++i) crowd->Update(kStep);
  const Vec3 held = crowd->State(agent).position;
  crowd->Update(kStep);
  EXPECT_EQ(crowd->State(agent).velocity, Vec3(0));
  EXPECT_EQ(crowd->State(agent).position, held);
  EXPECT_TRUE(crowd->State(agent).hasPath);
  params.isStopped = false;
  crowd->SetParams(agent, params);
  for (int i = 0; i < 400; ++i) crowd->Update(kStep);
  EXPECT_TRUE(Near(crowd->State(agent).position, {2, 0, 8}));
}

TEST_F(Crowd, DestinationsOffTheMeshOrOnAnIslandAreNotComplete) {
  const NavAgentId agent = crowd->AddAgent({5, 0, 0}, {});
  EXPECT_FALSE(crowd->SetDestination(agent, {0, 0, 50}));
  EXPECT_FALSE(crowd->State(agent).pathPending);
  EXPECT_EQ(crowd->State(agent).pathStatus, NavMeshPathStatus::PathInvalid);
  EXPECT_FALSE(crowd->State(agent).hasPath);
  ASSERT_TRUE(crowd->SetDestination(agent, {20, 0, 0}));
  for (int i = 0; i < 200; ++i) crowd->Update(kStep);
  EXPECT_EQ(crowd->State(agent).pathStatus, NavMeshPathStatus::PathPartial);
  EXPECT_GT(crowd->State(agent).position.x, 8.5f);  // walked to the edge nearest the island
  EXPECT_FALSE(crowd->AddAgent({0, 0, 50}, {}));  // nowhere to stand
}

TEST_F(Crowd, SmallDestinationMovesKeepThePathWithoutANewSearch) {
  const NavAgentId agent = crowd->AddAgent({-5, 0, 0}, {});
  crowd->SetDestination(agent, {5, 0, 0});
  crowd->Update(kStep);
  for (int i = 1; i <= 20; ++i) {
    crowd->SetDestination(agent, {5, 0, 0.05f * i});
    EXPECT_FALSE(crowd->State(agent).pathPending);
    crowd->Update(kStep);
  }
  crowd->SetDestination(agent, {5, 0, -8});  // far away: searched anew
  EXPECT_TRUE(crowd->State(agent).pathPending);
}

}  // namespace
}  // namespace engine
