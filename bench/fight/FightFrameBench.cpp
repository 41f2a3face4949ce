// One frame of the schoolyard fight with twenty and with eighty fighters: the shipped level
// (GameplaySchoolyard with the Schoolyard on top, level 1) run headless as the game runs it, with more
// bullies from the fight templates on rings around the player, all chasing on the navmesh and swinging at
// the player, who swings back. Physics, navigation, animation with IK, the AI, hit boxes and health all
// run; nobody dies (health without a bar never reaches death), so every measured frame is a frame of the
// fight. Eighty cost what four times twenty cost if the frame scales linearly.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/GameRun.h"
#include "bench/support/BenchSummary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/LoadContext.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"
#include "game/combat/AIController.h"
#include "game/combat/CharacterHealth.h"

namespace {

struct Fight {
  std::filesystem::path root;
  std::unique_ptr<oak::GameRun> run;
  int fighters = 0;
  int wanted = 0;

  explicit Fight(int count) : wanted(count) {
    engine::Log::SetEchoToStderr(false);
    root = std::filesystem::temp_directory_path() / ("oak-bench-fight-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    std::ofstream(root / "prefs.json") << R"({"Activity": 1, "UnlockLevel": 1, "TotalLevels": 10})";
    oak::RunOptions o;
    o.headless = true;
    o.seed = 7;
    o.contentDir = OAK_CONTENT_DIR;
    o.dataDir = root.string();
    o.scene = "GameplaySchoolyard";
    run = std::make_unique<oak::GameRun>(o);
    if (!run->Start()) return;
    // The environment loads and the level starts within three seconds.
    for (int i = 0; i < 180; ++i) run->Step();
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    if (!player) return;
    Immortal(*player);
    for (engine::GameObject* bully : engine::GameObject::FindGameObjectsWithTag("Enemy")) Enlist(*bully);
    Spawn(player->GetTransform()->GetPosition());
  }
  ~Fight() {
    run.reset();
    std::filesystem::remove_all(root);
    engine::Log::SetEchoToStderr(true);
  }

  static void Immortal(engine::GameObject& fighter) {
    if (auto* health = fighter.GetComponent<Tavik::CharacterHealth>()) health->HealthBar = nullptr;
  }
  void Enlist(engine::GameObject& bully) {
    Immortal(bully);
    if (auto* ai = bully.GetComponent<Tavik::AIController>()) ai->StartFight(true);
    ++fighters;
  }
  /// The rest on rings 4 to 8.5 m around the player, facing it.
  void Spawn(engine::Vec3 centre) {
    const int spawned = wanted - fighters;
    for (int i = 0; fighters < wanted; ++i) {
      engine::reflect::LoadContext ctx("bench");
      auto bullyTemplate = std::dynamic_pointer_cast<engine::Template>(
          engine::Assets::Current().Load(engine::Template::kAssetKind, i % 2 ? "fight/BullyB" : "fight/BullyA", ctx));
      if (!bullyTemplate) return;
      const float angle = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(spawned);
      const float radius = 4 + 1.5f * static_cast<float>(i % 4);
      const engine::Vec3 at = centre + engine::Vec3(std::sin(angle), 0, std::cos(angle)) * radius;
      engine::GameObject* bully = engine::Instantiate(*bullyTemplate, at, engine::math::Euler({0, angle * 57.29578f + 180, 0}));
      bully->AddComponent<Tavik::CharacterHealth>();
      Enlist(*bully);
    }
  }
  bool Ok() const { return run && fighters == wanted; }
};

void BM_FightFrame(benchmark::State& state) {
  Fight fight(static_cast<int>(state.range(0)));
  if (!fight.Ok()) return state.SkipWithError("the fight level did not start with its fighters");
  // Let the crowd close in before measuring.
  for (int i = 0; i < 120; ++i) fight.run->Step();
  int frame = 0;
  for (auto _ : state) {
    // The player swings about three times a second.
    if (frame % 20 == 0) engine::Input::PressButton("Attack");
    if (frame % 20 == 2) engine::Input::ReleaseButton("Attack");
    fight.run->Step();
    ++frame;
  }
  state.counters["fighters"] = fight.fighters;
}
BENCHMARK(BM_FightFrame)->Arg(20)->Arg(80)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  using namespace oakbench;
  Summary summary;
  summary.Value("fight frame, 20 fighters", Time("BM_FightFrame/20", "µs"), AtMost(300, "µs"));
  summary.Ratio("fight frame, 80 fighters vs 20", Time("BM_FightFrame/80", "µs"), Time("BM_FightFrame/20", "µs"),
                AtMost(4.4));
  return summary.Run(argc, argv);
}
