// The schoolyard fight (level 1) played headless in whole game runs of "GameplaySchoolyard": after the
// opening cutscene, a scripted player who keeps attacking wins it, and one who stands still goes down and
// sees the failed panel three seconds later.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/combat/CharacterHealth.h"
#include "tests/game/scenarios/GameplayRun.h"

namespace {

using Tavik::CharacterHealth;

// Both tests play the same level to opposite ends and read the characters' CharacterHealth
// directly, next to the log, the panels and the stored keys. The script drives the player while
// the test steps the same run, so each wait picks up where the previous one stopped. The cutscene
// comes first, and time limits that begin before its end must include it.
constexpr const char* kPlayer = "Player";
constexpr const char* kBullies[] = {"Activities/Schoolyard Scuffle/BullyA", "Activities/Schoolyard Scuffle/BullyB"};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FightScenario : public scenario::GameplayRun {
 protected:
  FightScenario() : GameplayRun("GameplaySchoolyard") {}

  // Null when either the object or its health component is absent, so a caller can assert on it
  // before reading.
  static CharacterHealth* HealthAt(const std::string& path) {
    engine::GameObject* go = At(path);
    return go ? go->GetComponent<CharacterHealth>() : nullptr;
  }
};

TEST_F(FightScenario, AScriptedPlayerWhoAttacksWinsTheFightAndUnlocksTheNextLevel) {
  ASSERT_TRUE(Start({{"Activity", 1}, {"UnlockLevel", 1}, {"TotalLevels", 10}},
                    ReadFile(std::string(OAK_CONTENT_DIR) + "/autoplay/fight-win.json")));
  ASSERT_TRUE(StepUntilLogged("Schoolyard Scuffle Activity Start", 8));
  // The fight starts when the opening cutscene ends: the level shows the player's health and hides the
  // run control.
  ASSERT_TRUE(StepUntilLogged("OpeningCutscene Cutscene End", 20));
  // About six frames are allowed, because the level reacts to the cutscene's end a frame later,
  // not in the frame that logs it.
  ASSERT_TRUE(StepUntil([] { return Shown("Canvas/PlayerHealth"); }, 0.1));
  EXPECT_FALSE(Shown("Canvas/Controls/Run"));
  EXPECT_TRUE(Shown("Canvas/Controls/Attack"));

  ASSERT_TRUE(StepUntilLogged("Schoolyard Scuffle Activity Completed", 60));
  for (const char* bully : kBullies) {
    CharacterHealth* health = HealthAt(bully);
    ASSERT_NE(health, nullptr) << bully;
    EXPECT_TRUE(health->IsDead) << bully;
  }
  CharacterHealth* player = HealthAt(kPlayer);
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->IsDead);
  // A win without a scratch fails too, so this also proves that the bullies fight back.
  EXPECT_LT(player->currentHealth, player->MaxHealth) << "the bullies never landed a blow";

  // Plays what is left of the script after the win. The stored keys are read only then, as
  // Activity must have moved on to 2 as well as UnlockLevel.
  EXPECT_TRUE(PlayScript(30));
  EXPECT_EQ(Stored("UnlockLevel"), 2);
  EXPECT_EQ(Stored("Activity"), 2);
  EXPECT_EQ(log.Count("Schoolyard Scuffle Activity Failed"), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(FightScenario, APlayerWhoStandsStillGoesDownAndTheFailedPanelShowsThreeSecondsLater) {
  ASSERT_TRUE(Start({{"Activity", 1}, {"UnlockLevel", 1}, {"TotalLevels", 10}}, R"({"steps": [
      {"when": "Schoolyard Scuffle Activity Start", "timeout": 8},
      {"when": "OpeningCutscene Cutscene End", "timeout": 20},
      {"when": "Schoolyard Scuffle Activity Failed", "timeout": 90}]})"));
  ASSERT_TRUE(StepUntilLogged("Schoolyard Scuffle Activity Start", 8));
  // This pointer is kept across many frames, which works because the script taps nothing that
  // would reload the scene.
  CharacterHealth* player = HealthAt(kPlayer);
  ASSERT_NE(player, nullptr);

  // The 60 s include the cutscene, which is still to play when this wait begins.
  ASSERT_TRUE(StepUntil([&] { return player->IsDead; }, 60)) << "the bullies never put the player down";
  const double died = engine::Time::TimeSinceStart();
  EXPECT_FALSE(Shown("Canvas/MissionFailed"));
  ASSERT_TRUE(StepUntil([] { return Shown("Canvas/MissionFailed"); }, 4));
  // The 0.05 s tolerance is three frames at 60 a second, so a panel 2.9 s after the death would
  // fail.
  EXPECT_NEAR(engine::Time::TimeSinceStart() - died, 3.0, 0.05);
  EXPECT_EQ(log.Count("Schoolyard Scuffle Activity Failed"), 1);
  EXPECT_EQ(Stored("UnlockLevel"), 1);
  // With no attack from the player, both bullies must still be standing.
  for (const char* bully : kBullies) EXPECT_FALSE(HealthAt(bully)->IsDead) << bully;
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
