// What the player costs per frame: the shipped sample yard (content/scenes/PlayerSample.json) run
// headless with the game's subsystems, the player walking under scripted input (motor, input, animator
// with its IK, the camera rig with brain and free look), against the same frame with the player and the
// camera rig switched off. And the camera pass alone, with many standby virtual cameras.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/Modules.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Yard {
  std::unique_ptr<engine::Runtime> rt;
  engine::GameObject* player = nullptr;
  engine::GameObject* rig = nullptr;

  Yard() {
    engine::Log::SetEchoToStderr(false);
    engine::Content::SetRoot(OAK_CONTENT_DIR);
    oak::RegisterAllTypes(engine::reflect::Registry::Global());
    engine::Input::Reset();
    rt = std::make_unique<engine::Runtime>();
    oak::InstallSubsystems(*rt);
    engine::CameraSystem::Install(*rt);
    if (!engine::SceneManager::Current().LoadNow("PlayerSample", engine::LoadSceneMode::Single)) return;
    player = engine::GameObject::FindWithTag("Player");
    rig = engine::GameObject::Find("CameraRig");
    for (int i = 0; i < 30; ++i) rt->Frame(kFrame);
  }
  ~Yard() {
    rt.reset();
    engine::Log::SetEchoToStderr(true);
  }
  bool Ok() const { return player && rig; }
  /// Back to the start every few seconds, so the walk stays on the yard's open ground.
  void Restart() {
    auto* body = player->GetComponent<engine::Rigidbody>();
    body->SetPosition({0, 0, 0});
    body->SetVelocity(engine::Vec3(0));
  }
};

void RunFrames(benchmark::State& state, Yard& yard) {
  int frames = 0;
  for (auto _ : state) {
    yard.rt->Frame(kFrame);
    if (++frames % 240 == 0) {
      state.PauseTiming();
      yard.Restart();
      state.ResumeTiming();
    }
  }
}

// The whole sample frame with the player walking and turning (the camera rig following it).
void BM_PlayerWalkingFrame(benchmark::State& state) {
  Yard yard;
  if (!yard.Ok()) return state.SkipWithError("PlayerSample did not load");
  engine::Input::SetAxis("Vertical", 1);
  engine::Input::SetAxis("Horizontal", -0.7f);
  RunFrames(state, yard);
}
BENCHMARK(BM_PlayerWalkingFrame)->Unit(benchmark::kMicrosecond);

// The same yard with the player and the camera rig switched off: the rest of the frame.
void BM_YardFrameWithoutPlayer(benchmark::State& state) {
  Yard yard;
  if (!yard.Ok()) return state.SkipWithError("PlayerSample did not load");
  yard.player->SetActive(false);
  yard.rig->SetActive(false);
  RunFrames(state, yard);
}
BENCHMARK(BM_YardFrameWithoutPlayer)->Unit(benchmark::kMicrosecond);

// The camera pass alone over one live camera and N standby virtual cameras following moving targets.
void BM_CameraPass(benchmark::State& state) {
  engine::reflect::RegisterCoreTypes(engine::reflect::Registry::Global());
  auto rt = std::make_unique<engine::Runtime>();
  engine::CameraSystem& cameras = engine::CameraSystem::Install(*rt);
  engine::GameObject* eye = engine::GameObject::Create("Main Camera");
  eye->AddComponent<engine::CameraBrain>();
  engine::GameObject* target = engine::GameObject::Create("Target");
  for (int i = 0; i < static_cast<int>(state.range(0)) + 1; ++i) {
    auto* cam = engine::GameObject::Create("Shot")->AddComponent<engine::VirtualCamera>();
    cam->follow = target->GetTransform();
    cam->lookAt = target->GetTransform();
    cam->priority = i == 0 ? 20 : 10;
  }
  float x = 0;
  for (auto _ : state) {
    target->GetTransform()->SetPosition({x += 0.01f, 0, 0});
    cameras.CameraPass(static_cast<float>(kFrame));
  }
}
BENCHMARK(BM_CameraPass)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
