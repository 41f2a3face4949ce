// Write and read of the save file's default graph. tools/nrbf/bench_vs_mono.sh runs the *Default cases
// beside the standard writer and reader under mono.

#include <benchmark/benchmark.h>

#include "engine/nrbf/CanonicalDump.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/SaveFile.h"
#include "engine/nrbf/SaveSchema.h"
#include "engine/nrbf/Writer.h"

using namespace engine::nrbf;

namespace {

/// Structs to bytes, as saving does.
void BM_WriteDefault(benchmark::State& state) {
  GameData data;
  for (auto _ : state) {
    Result<std::vector<std::uint8_t>> bytes = EncodeGameData(data);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_WriteDefault);

/// Bytes to structs, as loading does, every check included.
void BM_ReadDefault(benchmark::State& state) {
  std::vector<std::uint8_t> bytes = EncodeGameData(GameData()).Take();
  for (auto _ : state) {
    Result<GameData> data = DecodeGameData(bytes);
    if (!data) state.SkipWithError("the default file did not read");
    benchmark::DoNotOptimize(data);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadDefault);

void BM_WriteDefaultGraph(benchmark::State& state) {
  Graph graph = ToGraph(GameData());
  const WriteOptions options{std::string(kSaveLibraryName)};
  for (auto _ : state) {
    Result<std::vector<std::uint8_t>> bytes = WriteGraph(graph, SaveSchema(), options);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_WriteDefaultGraph);

void BM_ReadDefaultGraph(benchmark::State& state) {
  std::vector<std::uint8_t> bytes = EncodeGameData(GameData()).Take();
  for (auto _ : state) {
    Result<Graph> graph = ReadGraph(bytes, SaveSchema());
    benchmark::DoNotOptimize(graph);
  }
}
BENCHMARK(BM_ReadDefaultGraph);

void BM_DumpDefault(benchmark::State& state) {
  Graph graph = ToGraph(GameData());
  for (auto _ : state) {
    std::string text = DumpCanonical(graph, SaveSchema());
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_DumpDefault);

}  // namespace

BENCHMARK_MAIN();
