// What a frame costs in a window at 1280 x 720, on whatever GL the window gets (under Xvfb, or with no
// display at all SDL's offscreen driver, that is Mesa's llvmpipe; on a desktop with a GPU, its driver):
// every shipped level as the game runs it (its gameplay scene with the environment on top, the level
// started), a whole frame with the game's own work and the picture shown; then drawing alone in the
// window sample, against which the levels' frames are set. The goal on the software renderer is 30
// frames a second or better: under 33 ms a frame.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/render/bench_render

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/GameRun.h"
#include "app/Modules.h"
#include "bench/support/BenchSummary.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Gl.h"
#include "engine/render/PostEffects.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"

namespace {

/// The levels that ship, with the gameplay scene the scene table names for each.
struct ShippedLevel {
  int index;
  const char* scene;
};
constexpr ShippedLevel kLevels[] = {{0, "Gameplay"},           {1, "GameplaySchoolyard"}, {2, "Gameplay"},
                                    {3, "GameplaySchoolyard"}, {4, "GameplaySchoolyard"}, {5, "Gameplay"},
                                    {6, "Gameplay"}};

/// A level played in a window, as the game plays it.
struct LevelRun {
  std::filesystem::path data;
  std::unique_ptr<oak::GameRun> run;

  explicit LevelRun(const ShippedLevel& level) {
    engine::Log::SetEchoToStderr(false);
    data = std::filesystem::temp_directory_path() / ("oak-bench-render-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    std::ofstream(data / "prefs.json") << R"({"Activity": )" << level.index
                                       << R"(, "UnlockLevel": 9, "TotalLevels": 10})";
    oak::RunOptions o;
    o.contentDir = OAK_CONTENT_DIR;
    o.dataDir = data.string();
    o.scene = level.scene;
    o.quiet = true;
    run = std::make_unique<oak::GameRun>(o);
    if (!run->Start()) {
      run.reset();
      return;
    }
    // The environment loads and the level starts; shaders compile and glyphs rasterise on the way.
    for (int i = 0; i < 150 && run; ++i)
      if (!run->Step()) run.reset();
  }
  ~LevelRun() {
    run.reset();
    std::filesystem::remove_all(data);
    engine::Log::SetEchoToStderr(true);
  }
};

void BM_FrameOfLevel(benchmark::State& state) {
  const ShippedLevel& level = kLevels[state.range(0)];
  LevelRun level_run(level);
  if (!level_run.run) return state.SkipWithError((std::string("cannot play ") + level.scene).c_str());
  for (auto _ : state)
    if (!level_run.run->Step()) return state.SkipWithError("the run ended");
  state.SetLabel(std::string("level ") + std::to_string(level.index) + " in " + level.scene);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

struct Sample {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Runtime> runtime;
  engine::RenderSystem* renderer = nullptr;
  std::string error;

  explicit Sample(const char* scene) {
    engine::Log::SetEchoToStderr(false);
    engine::Content::SetRoot(OAK_CONTENT_DIR);
    engine::Application::Reset();
    engine::Input::Reset();
    engine::WindowSettings settings;
    settings.title = "Oakrill benchmark";
    settings.vsync = false;  // the cost of a frame, not the display's pace
    window = engine::Window::Open(settings, error);
    if (!window) return;
    oak::RegisterAllTypes(engine::reflect::Registry::Global());
    runtime = std::make_unique<engine::Runtime>();
    oak::InstallSubsystems(*runtime);
    renderer = runtime->AddSubsystem(std::make_unique<engine::RenderSystem>());
    if (!renderer->Ready() || !engine::SceneManager::Current().LoadNow(scene, engine::LoadSceneMode::Single)) {
      error = std::string("cannot set up ") + scene;
      return;
    }
    for (int i = 0; i < 30; ++i) runtime->Frame(1.0 / 60);
  }
  ~Sample() { engine::Log::SetEchoToStderr(true); }
};

// Drawing alone (scene, post effects, interface), waited out with glFinish. `effects`, when given, are
// the post effects of every frame instead of the scene's volumes.
void DrawOnly(benchmark::State& state, const char* scene, const engine::PostEffects* effects = nullptr) {
  Sample sample(scene);
  if (!sample.error.empty()) return state.SkipWithError(sample.error.c_str());
  if (effects) sample.renderer->SetPostEffectsSource([e = *effects] { return e; });
  for (auto _ : state) {
    sample.renderer->DrawFrame();
    engine::gl::api.Finish();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawWindowSample(benchmark::State& state) { DrawOnly(state, "WindowSample"); }
// The cutscene's cold look on the window sample, without and with the glow.
void BM_DrawWindowSampleGraded(benchmark::State& state) {
  engine::PostEffects cold;
  cold.contrast = 0.2f;
  cold.saturation = 0.45f;
  cold.vignette = 0.5f;
  cold.bloom = state.range(0) ? 0.4f : 0.0f;
  DrawOnly(state, "WindowSample", &cold);
}

BENCHMARK(BM_FrameOfLevel)->DenseRange(0, std::size(kLevels) - 1)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(60)->Repetitions(3);
BENCHMARK(BM_DrawWindowSample)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_DrawWindowSampleGraded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Which GL the numbers are for, in the report's header.
  {
    std::string error;
    engine::WindowSettings settings;
    settings.hidden = true;
    auto probe = engine::Window::Open(settings, error);
    benchmark::AddCustomContext("gl", probe ? probe->Description() : "no window: " + error);
  }
  using namespace oakbench;
  Summary summary;
  for (std::size_t i = 0; i < std::size(kLevels); ++i) {
    const std::string name = "BM_FrameOfLevel/" + std::to_string(i);
    summary.Compare("window frame, level " + std::to_string(kLevels[i].index) + " (" + kLevels[i].scene + ")",
                    Time(name, "ms"), Time("BM_DrawWindowSample", "ms"), AtMost(33, "ms"));
  }
  return summary.Run(argc, argv);
}
