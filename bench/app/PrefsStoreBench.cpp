// What write-through preferences cost: every changing SetInt rewrites the file atomically (write, fsync,
// rename, fsync of the folder). The folder is the system's temporary folder, so run it on the disk you
// care about by pointing TMPDIR there.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/app/PrefsStore.h"

namespace {

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "oak-bench-app-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data()) ? pattern : std::string{};
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  std::filesystem::path File() const { return m_path / "prefs.json"; }
  bool Ok() const { return !m_path.empty(); }

 private:
  std::filesystem::path m_path;
};

void Fill(engine::PrefsStore& store, int keys) {
  for (int i = 0; i < keys; ++i) store.SetInt("TutorialPrompt" + std::to_string(i), 1);
}

// A changing value: one full atomic rewrite per call. Argument: keys in the store.
void BM_SetIntChangingValue(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.Ok()) return state.SkipWithError("no temporary folder");
  engine::PrefsStore store(folder.File());
  Fill(store, static_cast<int>(state.range(0)));
  int value = 0;
  for (auto _ : state) store.SetInt("Cash", ++value);
  if (store.HasUnsavedChanges()) state.SkipWithError("writes failed");
}
BENCHMARK(BM_SetIntChangingValue)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// Storing the value already held writes nothing.
void BM_SetIntSameValue(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.Ok()) return state.SkipWithError("no temporary folder");
  engine::PrefsStore store(folder.File());
  Fill(store, 20);
  store.SetInt("Cash", 7);
  for (auto _ : state) store.SetInt("Cash", 7);
}
BENCHMARK(BM_SetIntSameValue);

void BM_GetInt(benchmark::State& state) {
  engine::PrefsStore store;
  Fill(store, 20);
  store.SetInt("Cash", 7);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Cash"));
}
BENCHMARK(BM_GetInt);

// Opening the store at the start of a run. Argument: keys in the file.
void BM_Load(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.Ok()) return state.SkipWithError("no temporary folder");
  {
    engine::PrefsStore store(folder.File());
    Fill(store, static_cast<int>(state.range(0)));
  }
  for (auto _ : state) {
    engine::PrefsStore store(folder.File());
    benchmark::DoNotOptimize(store.HasKey("Cash"));
  }
}
BENCHMARK(BM_Load)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
