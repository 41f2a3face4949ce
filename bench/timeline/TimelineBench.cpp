// Cost of evaluating a 20-track cutscene a frame: eight humanoids walking and standing through blended
// animation clips with root motion, camera shots, captions, the post-processing look, an emission, a
// light, two tweens, a fader, time dilation, an activation, sounds and markers. The baseline is the
// animation pass of the same eight humanoids playing their controllers, the work the cutscene takes
// over for them. The goal is under 20 µs a frame for the timeline.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Modules.h"
#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/PostProcessVolume.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Light.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/SignalReceiver.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"

namespace {

using namespace engine;

// Must match the number of names listed in Scene; together with the twelve other tracks it makes
// the twenty that Timeline20Tracks checks for.
constexpr int kCharacters = 8;
constexpr double kFrame = 1.0 / 60;

// One body's track as JSON. Neighbouring clips overlap by half a second (2.5 to 3 and 6 to 6.5),
// so part of the loop blends two clips. The trailing comma means another track has to follow in
// the array.
std::string AnimationTrack(int i) {
  const std::string start = std::to_string(0.3 * i);
  return R"({ "kind": "engine::AnimationTrack", "name": "Body)" + std::to_string(i) + R"(", "clips": [
      { "start": 0, "duration": 3, "clip": "anim:Idle" },
      { "start": 2.5, "duration": 4, "clip": "anim:Walk" },
      { "start": 6, "duration": 4, "clip": "anim:FightIdle" } ] },)";
}

// The whole cutscene as JSON text: the eight body tracks, then twelve of other kinds. Track names
// are the keys of the bindings made in Cutscene(), and "A", "B" and "Goal" are looked up among the
// director's references, so a rename has to be made in both places. Camera shots overlap from 5 to
// 5.5 and the looks from 5 to 5.2, which makes those tracks blend too.
std::string TwentyTracks() {
  std::string tracks;
  for (int i = 0; i < kCharacters; ++i) tracks += AnimationTrack(i);
  return R"({ "duration": 10, "tracks": [ )" + tracks + R"(
    { "kind": "engine::CameraShotTrack", "name": "Camera", "clips": [
      { "start": 0, "duration": 5.5, "camera": "A" }, { "start": 5, "duration": 5, "camera": "B" } ] },
    { "kind": "SubtitleTrack", "name": "Captions", "clips": [
      { "start": 1, "duration": 3, "easeIn": 0.2, "easeOut": 0.2, "template": { "text": "<b>Big Bully:</b> Well, well.", "fontSize": 32 } },
      { "start": 4, "duration": 3, "easeIn": 0.2, "easeOut": 0.2, "template": { "text": "<b>You:</b> Bring it on!", "fontSize": 32 } } ] },
    { "kind": "PostProcessTrack", "name": "Mood", "clips": [
      { "start": 0, "duration": 5.2, "Profile": "postfx:SchoolyardWarm" }, { "start": 5, "duration": 5, "Profile": "postfx:SchoolyardCold" } ] },
    { "kind": "StandardMaterialEmissionTrack", "name": "Glow", "clips": [
      { "start": 0, "duration": 10, "easeIn": 2, "template": { "materialIndex": 0, "color": [1, 0.4, 0, 1] } } ] },
    { "kind": "engine::LightControlTrack", "name": "Sun", "clips": [ { "start": 3, "duration": 6, "easeIn": 1, "intensity": 0.7 } ] },
    { "kind": "engine::TransformTweenTrack", "name": "PropA", "clips": [ { "start": 0, "duration": 10, "endLocation": "Goal" } ] },
    { "kind": "engine::TransformTweenTrack", "name": "PropB", "clips": [ { "start": 2, "duration": 8, "endLocation": "Goal", "tweenType": "Harmonic" } ] },
    { "kind": "engine::ScreenFaderTrack", "name": "Fade", "clips": [ { "start": 9, "duration": 1, "easeIn": 0.5, "alpha": 1 } ] },
    { "kind": "engine::TimeDilationTrack", "name": "Slow", "clips": [ { "start": 4, "duration": 3, "timeScale": 1 } ] },
    { "kind": "engine::ActivationTrack", "name": "Props", "clips": [ { "start": 1, "duration": 8 } ] },
    { "kind": "engine::AudioTrack", "name": "Sounds", "clips": [ { "start": 2, "clip": "clip:Sting" }, { "start": 6, "clip": "clip:Hit" } ] },
    { "kind": "engine::SignalTrack", "name": "Events", "markers": [
      { "time": 1, "signal": "a" }, { "time": 3, "signal": "b" }, { "time": 5, "signal": "a" }, { "time": 7, "signal": "b" } ] } ] })";
}

// The world both benchmarks measure in, with the same eight characters either way, so that their
// times can be compared. `bodies` and `director` point to objects living in the runtime, and
// `director` stays null without a cutscene.
struct Scene {
  std::unique_ptr<Runtime> rt;
  std::vector<Animator*> bodies;
  PlayableDirector* director = nullptr;

  /// `cutscene`: the characters' controllers are taken away and the timeline plays them; otherwise they
  /// walk on their controllers.
  explicit Scene(bool cutscene) {
    Log::SetEchoToStderr(false);
    // The content root and the registered types have to be in place before the first template is
    // fetched below.
    Content::SetRoot(OAK_CONTENT_DIR);
    oak::RegisterAllTypes(reflect::Registry::Global());
    rt = std::make_unique<Runtime>();
    oak::InstallSubsystems(*rt);
    const char* names[] = {"Boy", "Girl", "Teacher", "BullyA", "BullyB", "Keeper", "KungFuMaster", "Brisca"};
    for (int i = 0; i < kCharacters; ++i) {
      auto t = Assets::Current().Get<Template>(std::string("characters/") + names[i]);
      // Characters stand two units apart along x, from 0 to 14.
      GameObject* go = Instantiate(*t, {float(i) * 2, 0, 0}, math::Identity());
      auto* animator = go->GetComponent<Animator>();
      if (cutscene) animator->controller = {};
      bodies.push_back(animator);
    }
    if (cutscene) Cutscene();
    // Half a second of whole frames before anything is timed, so that the work of the first frames
    // stays out of the measurement.
    for (int f = 0; f < 30; ++f) rt->Frame(kFrame);
  }

  void Cutscene() {
    // The load context is needed only while parsing, so it lives inside this lambda. Errors go
    // straight to stderr, since the log's echo is switched off; text that does not parse gives a
    // null asset.
    auto asset = [] {
      reflect::LoadContext ctx("bench");
      auto json = Content::ParseJson(TwentyTracks(), ctx);
      auto t = json ? TimelineAsset::FromJson("Bench", *json, ctx) : nullptr;
      for (const auto& e : ctx.Errors()) std::fprintf(stderr, "%s\n", e.Format().c_str());
      return t;
    }();
    GameObject* go = GameObject::Create("Cutscene");
    director = go->AddComponent<PlayableDirector>();
    // Playback is started by hand at the end of this function, once all bindings and references
    // exist.
    director->playOnAwake = false;
    // The benchmark ticks far longer than the cutscene lasts: 10 seconds are 600 ticks of 1/60 s.
    // Looping keeps the tracks at work for as long as it runs.
    director->extrapolationMode = DirectorWrapMode::Loop;
    director->playableAsset = AssetRef<TimelineAsset>(asset);
    // Builds the names "Body0" to "Body7" that AnimationTrack wrote.
    for (int i = 0; i < kCharacters; ++i) director->SetGenericBinding("Body" + std::to_string(i), bodies[static_cast<std::size_t>(i)]);
    GameObject* eye = GameObject::Create("Main Camera");
    eye->SetTag(Camera::kMainCameraTag);
    eye->AddComponent<Camera>();
    director->SetGenericBinding("Camera", eye->AddComponent<CameraBrain>());
    // Shots are found by reference name, not by a track binding: the clips say "A" and "B", and
    // each entry maps that name to a virtual camera.
    for (const char* shot : {"A", "B"}) {
      GameObject* cam = GameObject::Create(shot);
      cam->AddComponent<VirtualCamera>()->priority = 0;
      director->references.push_back({shot, cam->GetComponent<VirtualCamera>()});
    }
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<Image>();
    GameObject* caption = GameObject::Create("Caption");
    caption->GetTransform()->SetParent(box->GetTransform());
    director->SetGenericBinding("Captions", caption->AddComponent<RichText>());
    director->SetGenericBinding("Mood", GameObject::Create("Look")->AddComponent<PostProcessVolume>());
    auto* lamp = GameObject::Create("Lamp")->AddComponent<MeshRenderer>();
    // The Glow clip addresses material index 0, so the renderer needs at least one material.
    lamp->SetSharedMaterials({Assets::Current().Get<Material>("schoolyard/Brick")});
    director->SetGenericBinding("Glow", lamp);
    director->SetGenericBinding("Sun", GameObject::Create("Sun")->AddComponent<Light>());
    GameObject* goal = GameObject::Create("Goal");
    goal->GetTransform()->SetPosition({5, 0, 5});
    // Both tweens name this object as their end location.
    director->references.push_back({"Goal", goal});
    director->SetGenericBinding("PropA", GameObject::Create("PropA")->GetTransform());
    director->SetGenericBinding("PropB", GameObject::Create("PropB")->GetTransform());
    director->SetGenericBinding("Fade", GameObject::Create("Cover")->AddComponent<CanvasGroup>());
    // The activation track is bound to the object itself rather than to one of its components.
    director->SetGenericBinding("Props", GameObject::Create("Props"));
    auto* speaker = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    speaker->playOnAwake = false;
    director->SetGenericBinding("Sounds", speaker);
    GameObject* events = GameObject::Create("Events");
    auto* receiver = events->AddComponent<SignalReceiver>();
    // One entry for each signal the markers send: "a" at 1 and 5 seconds, "b" at 3 and 7.
    receiver->events.resize(2);
    receiver->events[0].signal = "a";
    receiver->events[1].signal = "b";
    director->SetGenericBinding("Events", events);
    director->Play();
  }
};

// Time per iteration by benchmark name, filled by Recorder and read in main. The values are in
// microseconds because both benchmarks are registered with that unit.
std::map<std::string, double> g_microseconds;

void Timeline20Tracks(benchmark::State& state) {
  Scene scene(true);
  // Guards the measurement: with tracks missing, the time would look better than it is. After
  // SkipWithError the loop below does not run.
  if (scene.director->Outputs().size() != 20) state.SkipWithError("the timeline does not have 20 tracks");
  for (auto _ : state) {
    // Ticks the director alone instead of a whole frame, so rendering, physics and other systems
    // are not part of the time.
    scene.director->Tick(static_cast<float>(kFrame), static_cast<float>(kFrame));
    benchmark::DoNotOptimize(scene.bodies[0]->GetTransform()->GetPosition());
  }
}
BENCHMARK(Timeline20Tracks)->Unit(benchmark::kMicrosecond);

/// The animation pass of the eight humanoids on their controllers, walking: the baseline.
void AnimatorPassOfTheSameBodies(benchmark::State& state) {
  Scene scene(false);
  // Not every controller names its walking parameter alike, so "Walk" is used where it exists and
  // "Forward" otherwise.
  for (Animator* a : scene.bodies) a->SetFloat(a->HasParameter("Walk") ? "Walk" : "Forward", 0.6f);
  AnimSystem& anim = AnimSystem::Current();
  for (auto _ : state) {
    // Besides evaluating the animators, this pass runs the registered pose modifiers, so their
    // cost is part of the baseline.
    anim.AnimationPass(static_cast<float>(kFrame));
    benchmark::DoNotOptimize(scene.bodies[0]->GetTransform()->GetPosition());
  }
}
BENCHMARK(AnimatorPassOfTheSameBodies)->Unit(benchmark::kMicrosecond);

// Prints as the console reporter does and also keeps the times for main. Aggregates and failed
// runs are left out; a later run of the same name replaces the earlier one.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Iteration) g_microseconds[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const auto timeline = g_microseconds.find("Timeline20Tracks");
  const auto baseline = g_microseconds.find("AnimatorPassOfTheSameBodies");
  // Either benchmark may be missing after a filter or an error, and then no ratio is printed. The
  // check for a positive baseline avoids dividing by zero.
  if (timeline != g_microseconds.end() && baseline != g_microseconds.end() && baseline->second > 0)
    std::printf("timeline / animator pass of the same bodies: %.2f\n", timeline->second / baseline->second);
  // The goal is only reported: the exit code is 0 whether or not it is met.
  if (timeline != g_microseconds.end())
    std::printf("goal: a 20-track timeline under 20 us a frame: %.1f us, %s\n", timeline->second,
                timeline->second < 20 ? "met" : "NOT met");
  benchmark::Shutdown();
  return 0;
}
