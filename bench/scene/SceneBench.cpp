// Loading scene files of 2,000 and 8,000 objects (parents with one child each, every object with a
// renderer-like component): the first load of a file (read, parse, build; the documents of earlier loads
// are let go off the clock), a load of a file read before (the parsed document is kept), and
// instantiating a 2,000-object template. The baseline of a first load is parsing the same text with
// nlohmann's parser alone, which is what every load cost before the scene was even built.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "bench/support/BenchSummary.h"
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
  if (withChild) s += R"(, "children": [)" + ObjectJson(i + 1000000, false) + "]";
  return s + "}";
}

std::string SceneJson(int parents) {
  std::string objects;
  for (int i = 0; i < parents; ++i) objects += (i ? "," : "") + ObjectJson(i, true);
  return R"({"objects": [)" + objects + "]}";
}

struct Fixture {
  std::filesystem::path root;
  std::unique_ptr<engine::Runtime> rt;

  Fixture() {
    root = std::filesystem::temp_directory_path() / ("oak-bench-scene-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "templates");
    std::ofstream(root / "scenes/Big.json") << SceneJson(1000);
    std::ofstream(root / "scenes/Huge.json") << SceneJson(4000);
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
    engine::Content::ForgetSharedDocuments();
    std::filesystem::remove_all(root);
  }
};

void Load(benchmark::State& state, Fixture& f, const char* name, int roots, bool firstTime) {
  for (auto _ : state) {
    if (firstTime) {
      state.PauseTiming();
      engine::Content::ForgetSharedDocuments();
      state.ResumeTiming();
    }
    engine::Scene* scene = engine::SceneManager::Current().LoadNow(name, engine::LoadSceneMode::Single);
    if (!scene || scene->RootCount() != roots) state.SkipWithError("scene did not load");
    state.PauseTiming();
    f.rt->UnloadSceneNow(scene);
    state.ResumeTiming();
  }
}

void BM_FirstLoadScene2000(benchmark::State& state) {
  Fixture f;
  Load(state, f, "Big", 1000, true);
}
BENCHMARK(BM_FirstLoadScene2000)->Unit(benchmark::kMillisecond);

void BM_FirstLoadScene8000(benchmark::State& state) {
  Fixture f;
  Load(state, f, "Huge", 4000, true);
}
BENCHMARK(BM_FirstLoadScene8000)->Unit(benchmark::kMillisecond);

void BM_ReloadScene2000(benchmark::State& state) {
  Fixture f;
  Load(state, f, "Big", 1000, false);
}
BENCHMARK(BM_ReloadScene2000)->Unit(benchmark::kMillisecond);

/// The baseline: nlohmann's parser (comments allowed, as content needs) on the same text, document freed
/// off the clock.
void BM_NlohmannParseOfScene2000(benchmark::State& state) {
  const std::string text = SceneJson(1000);
  for (auto _ : state) {
    auto* document = new nlohmann::ordered_json(nlohmann::ordered_json::parse(text, nullptr, true, true));
    benchmark::DoNotOptimize(document);
    state.PauseTiming();
    delete document;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NlohmannParseOfScene2000)->Unit(benchmark::kMillisecond);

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

int main(int argc, char** argv) {
  using namespace oakbench;
  Summary summary;
  summary.Ratio("first load of a 2,000-object scene vs parse alone", Time("BM_FirstLoadScene2000", "ms"),
                Time("BM_NlohmannParseOfScene2000", "ms"), NoGoal());
  summary.Value("first load of a 2,000-object scene", Time("BM_FirstLoadScene2000", "ms"), AtMost(5, "ms"));
  summary.Ratio("first load of 8,000 objects vs 2,000", Time("BM_FirstLoadScene8000", "ms"),
                Time("BM_FirstLoadScene2000", "ms"), AtMost(4.5));
  summary.Value("reload of a 2,000-object scene", Time("BM_ReloadScene2000", "ms"), AtMost(2, "ms"));
  summary.Value("instantiate a 2,000-object template", Time("BM_InstantiateTemplate2000", "ms"), NoGoal());
  return summary.Run(argc, argv);
}
