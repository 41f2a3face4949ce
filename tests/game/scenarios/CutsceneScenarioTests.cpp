// Level 1's opening cutscene played in whole headless runs of "GameplaySchoolyard": it takes the player's
// control, shows its captions and turns the yard cold, and its end (after the whole cutscene, or soon
// after Skip is tapped) hands every character back and starts the fight.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/PostProcessing.h"
#include "engine/ui/RichText.h"
#include "game/combat/AIController.h"
#include "game/cutscene/TimelineHandler.h"
#include "game/player/ControllerInputManager.h"
#include "tests/game/scenarios/GameplayRun.h"

namespace {

constexpr const char* kCharacters[] = {"Player", "Activities/Schoolyard Scuffle/BullyA", "Activities/Schoolyard Scuffle/BullyB",
                                       "Activities/Schoolyard Scuffle/Girl"};
constexpr const char* kBullies[] = {"Activities/Schoolyard Scuffle/BullyA", "Activities/Schoolyard Scuffle/BullyB"};
constexpr const char* kCaption = "SchoolyardTimelineCanvas/SubtitleBox/Subtitle";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CutsceneScenario : public scenario::GameplayRun {
 protected:
  CutsceneScenario() : GameplayRun("GameplaySchoolyard") {}

  static bool PlayerHasControl() {
    engine::GameObject* player = At("Player");
    return player && player->GetComponent<Tavik::ControllerInputManager>()->CanControl;
  }
  static bool Fighting(const char* bully) { return At(bully)->GetComponent<Tavik::AIController>()->CanMove; }
  static float Saturation() { return engine::PostProcessing::Current().Settings().saturation; }

  /// Every character has its controller back and its body under its root, where it stands.
  static void ExpectHandedBack() {
    for (const char* path : kCharacters) {
      engine::GameObject* root = At(path);
      ASSERT_NE(root, nullptr) << path;
      auto* handler = root->GetComponent<TimelineHandler>();
      EXPECT_TRUE(root->GetComponent<engine::Animator>()->HasController()) << path;
      if (engine::Animator* body = handler->m_Character.Get()) {
        EXPECT_EQ(body->GetTransform()->GetParent(), root->GetTransform()) << path;
        EXPECT_EQ(body->GetTransform()->GetLocalPosition(), engine::Vec3(0)) << path;
        EXPECT_TRUE(body->GetGameObject()->ActiveSelf()) << path;
      }
    }
  }
};

TEST_F(CutsceneScenario, LevelOneOpensWithItsCutsceneAndTheFightStartsWhenItEnds) {
  ASSERT_TRUE(Start({{"Activity", 1}, {"UnlockLevel", 1}, {"TotalLevels", 10}}));
  ASSERT_TRUE(StepUntilLogged("OpeningCutscene Cutscene Start", 8));
  const double started = engine::Time::TimeSinceStart();
  EXPECT_FALSE(PlayerHasControl());
  EXPECT_TRUE(Shown("Canvas/TimelineCanvas/SkipCutscene"));
  EXPECT_FALSE(Shown("Player/Model"));  // the stand-in walks for it
  EXPECT_TRUE(Shown("Activities/Schoolyard Scuffle/PlayerStandIn"));

  // Warm before the bullies move, cold while they close in; their lines and the player's reply show.
  ASSERT_TRUE(StepUntil([&] { return engine::Time::TimeSinceStart() - started >= 3; }, 4));
  EXPECT_GT(Saturation(), 1.1f);
  std::vector<std::string> captions;
  bool coldSeen = false;
  ASSERT_TRUE(StepUntil(
      [&] {
        if (log.Contains("OpeningCutscene Cutscene End")) return true;
        coldSeen = coldSeen || Saturation() < 0.6f;
        if (Shown(kCaption)) {
          const std::string text = At(kCaption)->GetComponent<engine::RichText>()->text;
          if (captions.empty() || captions.back() != text) captions.push_back(text);
        }
        for (const char* bully : kBullies) EXPECT_FALSE(Fighting(bully)) << bully;
        return false;
      },
      13));
  EXPECT_NEAR(engine::Time::TimeSinceStart() - started, 14, 0.05);
  EXPECT_TRUE(coldSeen);
  ASSERT_EQ(captions.size(), 3u);
  EXPECT_EQ(captions[0].rfind("<b>Big Bully:</b>", 0), 0u) << captions[0];
  EXPECT_EQ(captions[2].rfind("<b>You:</b>", 0), 0u) << captions[2];
  EXPECT_FALSE(Shown(kCaption));

  m_run->Step();  // the frame after the end
  EXPECT_TRUE(PlayerHasControl());
  for (const char* bully : kBullies) EXPECT_TRUE(Fighting(bully)) << bully;
  EXPECT_TRUE(Shown("Canvas/PlayerHealth"));
  EXPECT_FALSE(Shown("Canvas/TimelineCanvas/SkipCutscene"));
  EXPECT_FALSE(Shown("Activities/Schoolyard Scuffle/PlayerStandIn"));
  EXPECT_TRUE(Shown("Player/Model"));
  EXPECT_NEAR(Saturation(), 1.08f, 1e-4f);
  ExpectHandedBack();
  // The player stands where the stand-in ended, facing the bullies.
  const engine::Vec3 at = At("Player")->GetTransform()->GetPosition();
  EXPECT_NEAR(at.x, 0, 0.05f);
  EXPECT_GT(at.z, -2.5f);
  EXPECT_LT(at.z, -1.0f);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

/// The materials drawn on the body of the character at `path` (its body is away from it during a
/// cutscene), sorted, and its hips' height.
std::pair<std::vector<const engine::Material*>, float> Look(const std::string& path) {
  engine::GameObject* body = oak::AutoplayDriver::FindByPath(path)->GetComponent<TimelineHandler>()->m_Character->GetGameObject();
  std::vector<const engine::Material*> drawn;
  for (engine::MeshRenderer* r : body->GetComponentsInChildren<engine::MeshRenderer>(true))
    for (const auto& m : r->sharedMaterials) drawn.push_back(m.Get());
  std::sort(drawn.begin(), drawn.end());
  return {drawn, body->GetTransform()->Find("Hips")->GetLocalPosition().y};
}

TEST_F(CutsceneScenario, TheStandInIsDressedAsThePlayerChoseInTheShop) {
  ASSERT_TRUE(Start({{"Activity", 1}, {"UnlockLevel", 1}, {"TotalLevels", 10}, {"Brisca", 1}, {"Character", 1}, {"BriscaOutfit", 2}}));
  ASSERT_TRUE(StepUntilLogged("OpeningCutscene Cutscene Start", 8));
  const auto player = Look("Player");
  const auto standIn = Look("Activities/Schoolyard Scuffle/PlayerStandIn");
  ASSERT_FALSE(player.first.empty());
  EXPECT_EQ(standIn.first, player.first);
  EXPECT_FLOAT_EQ(standIn.second, player.second);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(CutsceneScenario, SkipTappedTwoSecondsInReachesTheFightWithinAFifthOfASecond) {
  ASSERT_TRUE(Start({{"Activity", 1}, {"UnlockLevel", 1}, {"TotalLevels", 10}}, R"({"steps": [
      {"when": "OpeningCutscene Cutscene Start", "timeout": 8},
      {"after": 2, "do": "tap", "path": "Canvas/TimelineCanvas/SkipCutscene"},
      {"after": 0.01, "do": "log", "text": "tapped"},
      {"when": "Schoolyard Scuffle Activity Completed", "timeout": 90}]})"));
  ASSERT_TRUE(StepUntilLogged("tapped", 12));
  const double tapped = engine::Time::TimeSinceStart();
  ASSERT_TRUE(StepUntilLogged("OpeningCutscene Cutscene End", 1));
  EXPECT_LE(engine::Time::TimeSinceStart() - tapped, 0.2);
  m_run->Step();  // the frame after the end
  EXPECT_EQ(log.Count("OpeningCutscene Cutscene End"), 1);
  EXPECT_TRUE(PlayerHasControl());
  for (const char* bully : kBullies) EXPECT_TRUE(Fighting(bully)) << bully;
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  ExpectHandedBack();
  // The skip plays the cutscene's end: the player walked in all the same.
  EXPECT_GT(At("Player")->GetTransform()->GetPosition().z, -2.5f);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(CutsceneScenario, TheShippedSkipScriptSkipsTheCutsceneAndWinsTheFight) {
  ASSERT_TRUE(Start({{"Activity", 1}, {"UnlockLevel", 1}, {"TotalLevels", 10}},
                    ReadFile(std::string(OAK_CONTENT_DIR) + "/autoplay/cutscene-skip.json")));
  EXPECT_TRUE(PlayScript(60));
  EXPECT_EQ(log.Count("OpeningCutscene Cutscene Start"), 1);
  EXPECT_EQ(log.Count("OpeningCutscene Cutscene End"), 1);
  EXPECT_EQ(log.Count("Schoolyard Scuffle Activity Completed"), 1);
  EXPECT_EQ(Stored("UnlockLevel"), 2);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
