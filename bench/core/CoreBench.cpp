// Per-frame cost of the core's two hot loops against real virtual calls doing the same work:
//   - 10,000 behaviours' Update (the Runtime's dispatch) against a virtual call on each of them, and a
//     virtual call on as many plain objects;
//   - 10,000 and 100,000 routines each waiting one frame against as many virtual calls on plain objects
//     of a coroutine frame's size, each adding one to a shared count as the routines do.
// Each iteration is one frame; the figures are per item (the time of a frame over the items in it).
// The objects called live in CallTargets.cpp, out of the compiler's sight, so no call is devirtualised.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/core/CallTargets.h"
#include "bench/support/BenchSummary.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

constexpr int kBehaviours = 10000;
/// About what a small routine's frame takes, so both loops walk as much memory.
constexpr std::size_t kRoutineFrameBytes = 64;

class RoutineHost : public engine::Behaviour {};

void PerItem(benchmark::State& state, std::int64_t items) {
  state.SetItemsProcessed(state.iterations() * items);
  state.counters["ns_per_item"] =
      benchmark::Counter(static_cast<double>(items) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}

void BM_BehaviourUpdates(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  engine::Runtime rt;
  for (int i = 0; i < kBehaviours; ++i) corebench::AddCountingBehaviour(*engine::GameObject::Create("C"));
  rt.Frame(0);  // Starts
  for (auto _ : state) rt.Frame(0);
  PerItem(state, kBehaviours);
}
BENCHMARK(BM_BehaviourUpdates);

void BM_VirtualUpdateOnTheSameBehaviours(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  engine::Runtime rt;
  std::vector<engine::Behaviour*> list;
  for (int i = 0; i < kBehaviours; ++i) list.push_back(corebench::AddCountingBehaviour(*engine::GameObject::Create("C")));
  for (auto _ : state) {
    for (engine::Behaviour* b : list) b->Update();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(corebench::CountOf(*list[0]));
  PerItem(state, kBehaviours);
}
BENCHMARK(BM_VirtualUpdateOnTheSameBehaviours);

void BM_RoutinesWaitingAFrame(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  engine::Runtime rt;
  auto* host = engine::GameObject::Create("Host")->AddComponent<RoutineHost>();
  int count = 0;
  for (std::int64_t i = 0; i < state.range(0); ++i) host->StartCoroutine(corebench::EveryFrame(&count));
  rt.Frame(0);
  for (auto _ : state) rt.Frame(0);
  benchmark::DoNotOptimize(count);
  PerItem(state, state.range(0));
}
BENCHMARK(BM_RoutinesWaitingAFrame)->Arg(10000)->Arg(100000);

void BM_VirtualCallsOnPlainObjects(benchmark::State& state) {
  int count = 0;
  std::vector<std::unique_ptr<corebench::Callable>> list;
  for (std::int64_t i = 0; i < state.range(0); ++i) list.push_back(corebench::MakeCallable(&count, kRoutineFrameBytes));
  for (auto _ : state) {
    for (auto& o : list) o->Update();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(count);
  PerItem(state, state.range(0));
}
BENCHMARK(BM_VirtualCallsOnPlainObjects)->Arg(10000)->Arg(100000);

}  // namespace

int main(int argc, char** argv) {
  using namespace oakbench;
  Summary summary;
  summary.Ratio("10,000 behaviour updates vs virtual calls on them", Counter("BM_BehaviourUpdates", "ns_per_item", "ns"),
                Counter("BM_VirtualUpdateOnTheSameBehaviours", "ns_per_item", "ns"), NoGoal());
  summary.Ratio("10,000 routines waiting a frame vs virtual calls",
                Counter("BM_RoutinesWaitingAFrame/10000", "ns_per_item", "ns"),
                Counter("BM_VirtualCallsOnPlainObjects/10000", "ns_per_item", "ns"), AtMost(2));
  summary.Ratio("100,000 routines vs 10,000, per routine", Counter("BM_RoutinesWaitingAFrame/100000", "ns_per_item", "ns"),
                Counter("BM_RoutinesWaitingAFrame/10000", "ns_per_item", "ns"), Within(0.2));
  return summary.Run(argc, argv);
}
