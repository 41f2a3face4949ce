// Per-frame cost of the core's two hot loops against plain loops doing the same work:
//   - 10,000 behaviours' Update (Runtime's dispatch) vs virtual calls on the same or on plain objects;
//   - 10,000 routines each waiting one frame vs a plain loop of as many calls.
// Each iteration is one frame. Compare the "per item" times (items_per_second) between the pairs.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

constexpr int kCount = 10000;

class Counter : public engine::Behaviour {
 public:
  void Update() override { ++count; }
  int count = 0;
};

class RoutineHost : public engine::Behaviour {};

engine::Routine EveryFrame(int* count) {
  for (;;) {
    co_await engine::NextFrame();
    ++*count;
  }
}

// A plain object of the same size as Counter with one virtual call to make.
struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct PlainCounter final : PlainBase {
  void Update() override { ++count; }
  char padding[sizeof(Counter) - sizeof(void*) - sizeof(int)];
  int count = 0;
};

void Finish(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kCount); }

void BM_RuntimeFrameWithBehaviourUpdates(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  engine::Runtime rt;
  for (int i = 0; i < kCount; ++i) engine::GameObject::Create("C")->AddComponent<Counter>();
  rt.Frame(0);  // Starts
  for (auto _ : state) rt.Frame(0);
  Finish(state);
}
BENCHMARK(BM_RuntimeFrameWithBehaviourUpdates);

void BM_PlainVirtualUpdateOnTheSameBehaviours(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  engine::Runtime rt;
  std::vector<engine::Behaviour*> list;
  for (int i = 0; i < kCount; ++i) list.push_back(engine::GameObject::Create("C")->AddComponent<Counter>());
  for (auto _ : state) {
    for (engine::Behaviour* b : list) b->Update();
    benchmark::ClobberMemory();
  }
  Finish(state);
}
BENCHMARK(BM_PlainVirtualUpdateOnTheSameBehaviours);

void BM_PlainVirtualUpdateOnPlainObjects(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> list;
  for (int i = 0; i < kCount; ++i) list.push_back(std::make_unique<PlainCounter>());
  for (auto _ : state) {
    for (auto& o : list) o->Update();
    benchmark::ClobberMemory();
  }
  Finish(state);
}
BENCHMARK(BM_PlainVirtualUpdateOnPlainObjects);

void BM_RuntimeFrameWithRoutinesWaitingAFrame(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  engine::Runtime rt;
  auto* host = engine::GameObject::Create("Host")->AddComponent<RoutineHost>();
  int count = 0;
  for (int i = 0; i < kCount; ++i) host->StartCoroutine(EveryFrame(&count));
  rt.Frame(0);
  for (auto _ : state) rt.Frame(0);
  benchmark::DoNotOptimize(count);
  Finish(state);
}
BENCHMARK(BM_RuntimeFrameWithRoutinesWaitingAFrame);

// The routines' baseline: as many plain calls, listed again beside them.
BENCHMARK(BM_PlainVirtualUpdateOnPlainObjects)->Name("BM_PlainLoopOfAsManyCalls");

}  // namespace

BENCHMARK_MAIN();
