// Loading a scene file of 2,000 objects (1,000 parents with one child each, every object with a
// renderer-like component) and instantiating a 2,000-object template. Target: under 10 ms each.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"

namespace {

// Fields like a mesh renderer's: a mesh name, a colour, flags, a list of material names.
class FakeRenderer : public engine::Behaviour {
 public:
  std::string mesh = "box";
  engine::Color color;
  bool castShadows = true;
  bool receiveShadows = true;
  std::vector<std::string> materials;
};

std::string ObjectJson(int i, bool withChild) {
  std::string s = R"({"id": "o)" + std::to_string(i) + R"(", "name": "Object )" + std::to_string(i) +
                  R"(", "transform": {"position": [1, 2, 3], "rotation": [0, 45, 0]},
    "components": [{"type": "FakeRenderer", "mesh": "sphere", "color": [0.5, 0.5, 0.5, 1], "materials": ["wood"]}])";
  if (withChild) s += R"(, "children": [)" + ObjectJson(i + 100000, false) + "]";
  return s + "}";
}

struct Fixture {
  std::filesystem::path root;
  std::unique_ptr<engine::Runtime> rt;

  Fixture() {
    root = std::filesystem::temp_directory_path() / ("oak-bench-scene-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "templates");
    std::string objects;
    for (int i = 0; i < 1000; ++i) objects += (i ? "," : "") + ObjectJson(i, true);
    std::ofstream(root / "scenes/Big.json") << R"({"objects": [)" << objects << "]}";
    // A template is one root: 1,999 descendants under it.
    std::string children;
    for (int i = 0; i < 999; ++i) children += (i ? "," : "") + ObjectJson(i, true);
    std::ofstream(root / "templates/Big.json")
        << R"({"name": "Root", "components": [{"type": "FakeRenderer"}], "children": [)" << children << R"(, )"
        << ObjectJson(5000, false) << "]}";
    engine::Content::SetRoot(root.string());
    auto& r = engine::reflect::Registry::Global();
    engine::reflect::RegisterCoreTypes(r);
    r.Component<FakeRenderer>("FakeRenderer")
        .Field("mesh", &FakeRenderer::mesh)
        .Field("color", &FakeRenderer::color)
        .Field("castShadows", &FakeRenderer::castShadows)
        .Field("receiveShadows", &FakeRenderer::receiveShadows)
        .Field("materials", &FakeRenderer::materials);
    engine::Template::RegisterKind();
    rt = std::make_unique<engine::Runtime>();
    rt->AddSubsystem(std::make_unique<engine::Assets>());
    rt->AddSubsystem(std::make_unique<engine::SceneManager>());
  }
  ~Fixture() {
    rt.reset();
    std::filesystem::remove_all(root);
  }
};

void BM_LoadScene2000(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    engine::Scene* scene = engine::SceneManager::Current().LoadNow("Big", engine::LoadSceneMode::Single);
    if (!scene || scene->RootCount() != 1000) state.SkipWithError("scene did not load");
    state.PauseTiming();
    f.rt->UnloadSceneNow(scene);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadScene2000)->Unit(benchmark::kMillisecond);

// The first load of a file, parse included (every iteration sees a changed file).
void BM_LoadScene2000FirstTime(benchmark::State& state) {
  Fixture f;
  const auto path = f.root / "scenes/Big.json";
  auto stamp = std::filesystem::last_write_time(path);
  for (auto _ : state) {
    state.PauseTiming();
    stamp += std::chrono::seconds(1);
    std::filesystem::last_write_time(path, stamp);
    state.ResumeTiming();
    engine::Scene* scene = engine::SceneManager::Current().LoadNow("Big", engine::LoadSceneMode::Single);
    if (!scene || scene->RootCount() != 1000) state.SkipWithError("scene did not load");
    state.PauseTiming();
    f.rt->UnloadSceneNow(scene);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadScene2000FirstTime)->Unit(benchmark::kMillisecond);

void BM_InstantiateTemplate2000(benchmark::State& state) {
  Fixture f;
  auto tpl = engine::Assets::Current().Get<engine::Template>("Big");
  if (!tpl) {
    state.SkipWithError("template did not load");
    return;
  }
  for (auto _ : state) {
    engine::GameObject* copy = engine::Instantiate(*tpl);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    f.rt->DestroyImmediate(copy);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateTemplate2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
