// Cost of the tween pass for many running value tweens (a frame's worth of interface animation).

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/TweenSystem.h"

namespace {

void TweenPass(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  engine::Runtime rt;
  std::vector<float> values(static_cast<std::size_t>(state.range(0)), 0.0f);
  for (float& v : values) {
    engine::Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1e9f).SetLoops(-1);
  }
  engine::TweenSystem& system = engine::TweenSystem::Current();
  for (auto _ : state) {
    system.AnimationPass(1.0f / 60);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TweenPass)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
