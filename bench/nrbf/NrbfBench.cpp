// Write and read of the save file's default graph: straight between the records and bytes, as saving and
// loading do, against the way through the generic graph (ToGraph and WriteGraph, ReadGraph and FromGraph)
// that they took before. tools/nrbf/bench_vs_mono.sh runs the *Default cases beside the standard writer and
// reader under mono.

#include <benchmark/benchmark.h>

#include "engine/nrbf/CanonicalDump.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/SaveFile.h"
#include "engine/nrbf/SaveSchema.h"
#include "engine/nrbf/Writer.h"
#include "bench/support/BenchSummary.h"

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

/// The baseline of writing: structs to a graph to bytes.
void BM_WriteDefaultThroughGraph(benchmark::State& state) {
  GameData data;
  const WriteOptions options{std::string(kSaveLibraryName)};
  for (auto _ : state) {
    Result<std::vector<std::uint8_t>> bytes = WriteGraph(ToGraph(data), SaveSchema(), options);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_WriteDefaultThroughGraph);

/// The baseline of reading: bytes to a graph to structs.
void BM_ReadDefaultThroughGraph(benchmark::State& state) {
  std::vector<std::uint8_t> bytes = EncodeGameData(GameData()).Take();
  for (auto _ : state) {
    Result<Graph> graph = ReadGraph(bytes, SaveSchema());
    if (!graph) state.SkipWithError("the default file did not read");
    GameData data = FromGraph(graph.Get());
    benchmark::DoNotOptimize(data);
  }
}
BENCHMARK(BM_ReadDefaultThroughGraph);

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

int main(int argc, char** argv) {
  using namespace oakbench;
  Summary summary;
  summary.Speedup("save write, straight vs through the graph", Time("BM_WriteDefault", "ns"),
                  Time("BM_WriteDefaultThroughGraph", "ns"), NoGoal());
  summary.Speedup("save read, straight vs through the graph", Time("BM_ReadDefault", "ns"),
                  Time("BM_ReadDefaultThroughGraph", "ns"), NoGoal());
  return summary.Run(argc, argv);
}
