// The hoops' trajectory preview, 30 predicted steps a frame, in the shipped level 3 (GameplaySchoolyard
// with the Schoolyard on top) run headless as the game runs it: each iteration is one frame's preview,
// the ghost launched from the release point with the meter's impulse, stepped 30 times in its own world
// and the line set through its positions. Its honest floor is the same 30 steps of one body in a bare
// physics world of ours (the same Bullet work, no scene, no components); the level's whole frame is
// there to see what share of it the preview takes. The goal is under 0.3 ms a frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/GameRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/minigames/BasketBall.h"
#include "game/minigames/Trajectory.h"

namespace {

constexpr int kSteps = 30;
constexpr float kStep = 0.02f;
constexpr double kGoalMs = 0.3;

struct HoopsLevel {
  std::filesystem::path root;
  std::unique_ptr<oak::GameRun> run;
  Trajectory* preview = nullptr;

  HoopsLevel() {
    engine::Log::SetEchoToStderr(false);
    root = std::filesystem::temp_directory_path() / ("oak-bench-hoops-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    std::ofstream(root / "prefs.json") << R"({"Activity": 3, "UnlockLevel": 3, "TotalLevels": 10})";
    oak::RunOptions o;
    o.headless = true;
    o.seed = 7;
    o.contentDir = OAK_CONTENT_DIR;
    o.dataDir = root.string();
    o.scene = "GameplaySchoolyard";
    run = std::make_unique<oak::GameRun>(o);
    if (!run->Start()) return;
    // The environment loads and the level starts within three seconds.
    for (int i = 0; i < 180; ++i) run->Step();
    preview = engine::FindObjectOfType<Trajectory>();
    if (preview) preview->PredictionSteps = kSteps;
  }
  ~HoopsLevel() {
    run.reset();
    std::filesystem::remove_all(root);
    engine::Log::SetEchoToStderr(true);
  }
};

/// The floor: one ball's body in a bare world, put back, pushed and stepped 30 times, its position read
/// after each step.
double BareWorldMicroseconds(int frames) {
  engine::PhysicsWorld world;
  engine::BodySettings body;
  body.mass = 1.04f;
  const engine::BodyId ball = world.CreateBody(body);
  engine::ColliderSettings sphere;
  sphere.shape.type = engine::ShapeType::Sphere;
  sphere.shape.radius = 0.12f;
  world.AddCollider(ball, sphere);
  engine::Vec3 sum{0};
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    world.SetPose(ball, {9.58f, 1.56f, 6}, engine::math::Identity());
    world.SetVelocity(ball, engine::Vec3{0});
    world.SetAngularVelocity(ball, engine::Vec3{0});
    world.AddForce(ball, BasketBall::ThrowImpulse(static_cast<float>(f % 15)), engine::ForceMode::Impulse);
    for (int i = 0; i < kSteps; ++i) {
      world.Step(kStep);
      sum += world.GetPosition(ball);
    }
  }
  const auto end = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double, std::micro>(end - start).count() / frames;
}

void BM_HoopsTrajectoryPreviewThirtySteps(benchmark::State& state) {
  HoopsLevel level;
  if (!level.preview) return state.SkipWithError("the hoops level did not start with its preview");
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) level.preview->LateUpdate();
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  const double floor = BareWorldMicroseconds(2000);
  benchmark::DoNotOptimize(level.preview->Points().data());
  state.counters["points"] = static_cast<double>(level.preview->Points().size());
  state.counters["bare_world_us"] = floor;
  state.counters["x_bare_world"] = us / floor;
  state.counters["goal_ms"] = kGoalMs;
  state.SetLabel(us / 1000 < kGoalMs ? "under the 0.3 ms goal" : "OVER the 0.3 ms goal");
}
BENCHMARK(BM_HoopsTrajectoryPreviewThirtySteps)->Unit(benchmark::kMicrosecond);

/// A whole frame of the hoops level (the preview with its 22 steps included), for scale.
void BM_HoopsFrame(benchmark::State& state) {
  HoopsLevel level;
  if (!level.preview) return state.SkipWithError("the hoops level did not start with its preview");
  level.preview->PredictionSteps = 22;
  for (auto _ : state) level.run->Step();
}
BENCHMARK(BM_HoopsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
