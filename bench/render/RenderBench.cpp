// What a frame costs to draw at 1280 x 720: the window sample level (meshes, shadows, particles, a line,
// the HUD) and the interface sample, on whatever GL the window gets. Under Xvfb (or with no display at
// all, SDL's offscreen driver) that is Mesa's llvmpipe; on a desktop with a GPU, its driver. The goal on
// the software renderer is 30 frames a second or better: under 33 ms a frame.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/render/bench_render

#include <benchmark/benchmark.h>

#include <memory>

#include "app/Modules.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"

namespace {

struct Level {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Runtime> runtime;
  engine::RenderSystem* renderer = nullptr;
  std::string error;

  explicit Level(const char* scene) {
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
    // Shaders compile and glyphs rasterise on the first frames; measure the steady state.
    for (int i = 0; i < 30; ++i) runtime->Frame(1.0 / 60);
  }
  ~Level() { engine::Log::SetEchoToStderr(true); }
  bool Ok(benchmark::State& state) const {
    if (error.empty()) return true;
    state.SkipWithError(error.c_str());
    return false;
  }
};

// Drawing alone (scene, post effects, interface), waited out with glFinish. `effects`, when given, are
// the post effects of every frame instead of the scene's volumes.
void DrawOnly(benchmark::State& state, const char* scene, const engine::PostEffects* effects = nullptr) {
  Level level(scene);
  if (!level.Ok(state)) return;
  if (effects) level.renderer->SetPostEffectsSource([e = *effects] { return e; });
  for (auto _ : state) {
    level.renderer->DrawFrame();
    engine::gl::api.Finish();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A whole frame of the running game, with the game's own work and showing the picture.
void WholeFrame(benchmark::State& state, const char* scene) {
  Level level(scene);
  if (!level.Ok(state)) return;
  for (auto _ : state) {
    level.window->PumpEvents();
    level.runtime->Frame(1.0 / 60);
    level.window->Swap();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawWindowSample(benchmark::State& state) { DrawOnly(state, "WindowSample"); }
void BM_FrameWindowSample(benchmark::State& state) { WholeFrame(state, "WindowSample"); }
void BM_DrawInterfaceSample(benchmark::State& state) { DrawOnly(state, "UiSample"); }
// The cutscene's cold look on the window sample, without and with the glow.
void BM_DrawWindowSampleGraded(benchmark::State& state) {
  engine::PostEffects cold;
  cold.contrast = 0.2f;
  cold.saturation = 0.45f;
  cold.vignette = 0.5f;
  cold.bloom = state.range(0) ? 0.4f : 0.0f;
  DrawOnly(state, "WindowSample", &cold);
}

BENCHMARK(BM_DrawWindowSample)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameWindowSample)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawInterfaceSample)->Unit(benchmark::kMillisecond)->UseRealTime();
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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
