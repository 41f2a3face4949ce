// Path queries on a 20 × 20 floor with a wall in the middle (the guide line's kind of request): our
// NavMesh::FindPath against the same Detour calls made directly, and the build of that navmesh.

#include <benchmark/benchmark.h>

#include <DetourNavMeshQuery.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshInternal.h"
#include "engine/physics/ShapeTriangles.h"

namespace {

using namespace engine;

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

Geometry Floor() {
  Geometry g;
  g.Box({0, -0.5f, 0}, {10, 0.5f, 10});
  g.Box({0, 1, 0}, {0.5f, 1, 6});  // the obstacle: a wall most of the way across
  return g;
}

NavMeshBuildSettings Settings(float cellSize) {
  NavMeshBuildSettings s;
  s.cellSize = cellSize;
  return s;
}

/// Query pairs from one side of the wall to the other, so that most paths turn round an end.
std::vector<std::pair<Vec3, Vec3>> Pairs() {
  std::vector<std::pair<Vec3, Vec3>> out;
  Random::InitState(7);
  for (int i = 0; i < 256; ++i)
    out.emplace_back(Vec3(Random::Range(-9.0f, -1.5f), 0, Random::Range(-9.0f, 9.0f)),
                     Vec3(Random::Range(1.5f, 9.0f), 0, Random::Range(-9.0f, 9.0f)));
  return out;
}

void BM_PathQuery_NavMesh(benchmark::State& state) {
  const Geometry g = Floor();
  NavMesh mesh;
  mesh.Build(g.vertices, g.indices, Settings(0.3f));
  const auto pairs = Pairs();
  NavMeshPath path;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [from, to] = pairs[i++ & 255];
    benchmark::DoNotOptimize(mesh.FindPath(from, to, path));
  }
}

void BM_PathQuery_DetourDirectly(benchmark::State& state) {
  const Geometry g = Floor();
  NavMesh mesh;
  mesh.Build(g.vertices, g.indices, Settings(0.3f));
  const NavMesh::Impl& m = mesh.Internal();
  const auto pairs = Pairs();
  std::size_t i = 0;
  dtPolyRef polys[512];
  float corners[256 * 3];
  for (auto _ : state) {
    const auto& [from, to] = pairs[i++ & 255];
    dtPolyRef startRef = 0, endRef = 0;
    float startPt[3], endPt[3];
    m.query->findNearestPoly(&from.x, m.extents, &m.filter, &startRef, startPt);
    m.query->findNearestPoly(&to.x, m.extents, &m.filter, &endRef, endPt);
    int count = 0, cornerCount = 0;
    m.query->findPath(startRef, endRef, startPt, endPt, &m.filter, polys, &count, 512);
    m.query->findStraightPath(startPt, endPt, polys, count, corners, nullptr, nullptr, &cornerCount, 256);
    benchmark::DoNotOptimize(cornerCount);
  }
}

void BM_NavMeshBuild(benchmark::State& state) {
  const Geometry g = Floor();
  const float cellSize = static_cast<float>(state.range(0)) / 100;
  for (auto _ : state) {
    NavMesh mesh;
    benchmark::DoNotOptimize(mesh.Build(g.vertices, g.indices, Settings(cellSize)));
  }
  state.SetLabel("cell size " + std::to_string(cellSize));
}

BENCHMARK(BM_PathQuery_NavMesh);
BENCHMARK(BM_PathQuery_DetourDirectly);
BENCHMARK(BM_NavMeshBuild)->Arg(30)->Arg(17)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
