// Cost of one simulation step of a busy particle effect, and of emitting a dust burst.

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleEffect.h"

namespace {

// Times one simulation step of a full particle effect and one burst of thirty particles. Both
// benchmarks get their effect from MakeEffect, inside a runtime of their own and after seeding the
// random numbers alike, so runs are comparable.
engine::ParticleEffect* MakeEffect(int particles) {
  auto* e = engine::GameObject::Create("Effect")->AddComponent<engine::ParticleEffect>();
  e->playOnAwake = false;
  e->emissionRate = 0;
  // So long a life that no particle expires while measuring, which keeps the count per step
  // constant.
  e->startLifetime = 1e9f;
  e->gravityModifier = 1;
  e->endSize = 0.2f;
  e->maxParticles = particles;
  e->Emit(particles);
  return e;
}

void SimulateStep(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  engine::Runtime rt;
  engine::Random::InitState(1);
  engine::ParticleEffect* e = MakeEffect(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    e->Simulate(1.0f / 60);
    benchmark::DoNotOptimize(e->Particles().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SimulateStep)->Arg(100)->Arg(1000)->Arg(10000);

void EmitBurst(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  engine::Runtime rt;
  engine::Random::InitState(1);
  engine::ParticleEffect* e = MakeEffect(0);
  // MakeEffect(0) left the limit at 0; raise it so that a burst fits.
  e->maxParticles = 1000;
  e->shape = engine::ParticleShape::Cone;
  for (auto _ : state) {
    e->Emit(30);
    state.PauseTiming();
    // Emptied untimed, or the 34th burst would pass the limit of 1000.
    e->Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(EmitBurst);

}  // namespace

BENCHMARK_MAIN();
