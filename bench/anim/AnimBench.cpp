// Cost of the animation pass for a crowd of the shipped humanoids: their animators walking and running
// through the locomotion blend, and then with the IK on top (looking at a point, both hands on targets,
// feet grounded by ray casts). Reported per character and frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/fx/FxTypes.h"
#include "engine/ik/FullBodyBipedIK.h"
#include "engine/ik/GrounderFBBIK.h"
#include "engine/ik/IkTypes.h"
#include "engine/ik/LookAtIK.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"

namespace {

// Measures what animating a crowd costs per frame, with a chosen set of IK solvers running. Crowd
// registers the types, sets up a runtime with physics and places the characters; its Step feeds
// each animator a speed and then advances the runtime. Run builds the Crowd outside the timed loop
// and times single frames, and the benchmarks at the end differ only in the solver mask they pass.
constexpr int kCharacters = 50;
// Bits of one mask, so they can be combined: 5 is look-at with feet, 7 is all three, 0 is
// animation alone.
constexpr int kLook = 1, kHands = 2, kFeet = 4;

struct Crowd {
  std::unique_ptr<engine::Runtime> rt;
  std::vector<engine::Animator*> animators;

  /// `ik`: which solvers run (kLook, kHands, kFeet).
  explicit Crowd(int ik) {
    engine::Log::SetEchoToStderr(false);
    engine::Content::SetRoot(OAK_CONTENT_DIR);
    auto& registry = engine::reflect::Registry::Global();
    engine::reflect::RegisterCoreTypes(registry);
    engine::Template::RegisterKind();
    engine::RegisterFxTypes(registry);
    engine::RegisterPhysicsTypes(registry);
    engine::RegisterAnimTypes(registry);
    engine::RegisterIkTypes(registry);
    rt = std::make_unique<engine::Runtime>();
    engine::PhysicsSystem::Install(*rt);
    // The result is dropped; the call is made only for its effect.
    engine::AnimSystem::Current();
    auto floor = engine::GameObject::Create("Floor");
    // The box is 1 high and its centre lies at -0.5, which puts its top at y = 0, the height the
    // characters are placed at.
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->size = {100, 1, 100};
    auto look = engine::GameObject::Create("LookHere")->GetTransform();
    look->SetPosition({0, 1.5f, 30});
    const char* names[] = {"Boy", "Girl", "Teacher", "BullyA", "BullyB", "Keeper", "KungFuMaster", "Brisca"};
    // Fifty characters over eight names: the first two names appear seven times, the others six.
    for (int i = 0; i < kCharacters; ++i) {
      auto t = engine::Assets::Current().Get<engine::Template>(std::string("characters/") + names[i % 8]);
      // Rows of ten, 2 apart both ways: i = 23 stands at x = 6, z = 4.
      engine::GameObject* go = engine::Instantiate(*t, {float(i % 10) * 2, 0, float(i / 10) * 2}, engine::math::Identity());
      auto* a = go->GetComponent<engine::Animator>();
      a->applyRootMotion = true;
      animators.push_back(a);
      auto* lookAt = go->GetComponent<engine::LookAtIK>();
      auto* limbs = go->GetComponent<engine::FullBodyBipedIK>();
      auto* grounder = go->GetComponent<engine::GrounderFBBIK>();
      // A name added to the list needs a template with an Animator and all three of these IK
      // components, as they are used here directly.
      lookAt->SetEnabled(ik & kLook);
      limbs->SetEnabled(ik & kHands);
      grounder->SetEnabled(ik & kFeet);
      lookAt->solver.target = look;
      lookAt->solver.IKPositionWeight = 1;
      // Targets and weights are set whatever the mask says; the enabled flags above alone decide
      // which solvers differ between runs.
      for (engine::IKEffector* e : {&limbs->solver.leftHandEffector, &limbs->solver.rightHandEffector}) {
        e->target = look;
        e->positionWeight = 0.5f;
        e->rotationWeight = 0.5f;
      }
    }
    // Half a second of untimed frames, so that start-up work and the first approach to the target
    // speeds stay out of the measurement.
    Step(30);
  }
  void Step(int frames) {
    for (int f = 0; f < frames; ++f) {
      for (std::size_t i = 0; i < animators.size(); ++i) {
        // The templates do not all name their speed parameter alike; "Walk" is taken where it
        // exists.
        const char* parameter = animators[i]->HasParameter("Walk") ? "Walk" : "Forward";
        // Five speeds are spread over the crowd, 0.3, 0.45, 0.6, 0.75 and 0.9, so the characters
        // do not all sit at one point of the blend. The last argument must match the step given to
        // Frame below.
        animators[i]->SetFloat(parameter, 0.3f + 0.6f * float(i % 5) / 4, 0.1f, 1.0f / 60);
      }
      rt->Frame(1.0 / 60);
    }
  }
};

void Run(benchmark::State& state, int ik) {
  Crowd crowd(ik);
  // One iteration is one frame. The inverted rate below gives time over iterations times
  // characters: a frame of 5 ms reads as 100 µs per character.
  for (auto _ : state) crowd.Step(1);
  // Per character and frame.
  state.counters["per_character"] =
      benchmark::Counter(double(state.iterations()) * kCharacters, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The baseline: subtract it from a run with IK to get the cost of the solvers.
void AnimateHumanoids(benchmark::State& state) { Run(state, 0); }
/// Argument: the solvers on (1 look-at, 2 both hands, 4 feet); 7 is the full load.
void AnimateHumanoidsWithIk(benchmark::State& state) { Run(state, static_cast<int>(state.range(0))); }
BENCHMARK(AnimateHumanoids)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnimateHumanoidsWithIk)->Arg(kLook)->Arg(kHands)->Arg(kFeet)->Arg(kLook | kHands | kFeet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
