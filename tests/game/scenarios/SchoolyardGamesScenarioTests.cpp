// The schoolyard's skill games (levels 3 and 4) played headless in whole game runs of
// "GameplaySchoolyard" by their shipped scripts: a thrower who stops the meter at the right power wins
// the hoops and Next leads into the penalties, one who throws at 0 loses; a kicker who times the arrow
// wins the penalties and Next leads into level 5, one who kicks into the keeper loses. Left alone,
// neither level ends. And the road into the hoops from level 2, through the scene table.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/fx/LineRenderer.h"
#include "engine/input/InputRig.h"
#include "engine/ui/Slider.h"
#include "game/frame/GameManager.h"
#include "game/frame/UIManager.h"
#include "game/minigames/FailedANdMissed.h"
#include "game/player/ControllerInputManager.h"
#include "tests/game/scenarios/GameplayRun.h"

namespace {

std::string Script(const char* name) {
  std::ifstream in(std::string(OAK_CONTENT_DIR) + "/autoplay/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SchoolyardGames : public scenario::GameplayRun {
 protected:
  SchoolyardGames() : GameplayRun("GameplaySchoolyard") {}
  void StartLevel(int level, const std::string& script = "") {
    ASSERT_TRUE(Start({{"Activity", level}, {"UnlockLevel", level}, {"TotalLevels", 10}}, script));
  }
  /// Log lines that begin with `prefix`.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const engine::LogLine& line : log.Lines())
      if (line.text.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  static bool PlayerHasControl() { return Tavik::GameManager::Instance()->Controller->CanControl; }
};

constexpr const char* kHoops = "Activities/Hoops";
constexpr const char* kPenalty = "Activities/Penalty Shoot-out";

TEST_F(SchoolyardGames, ThrowingAtTheRightPowerWinsTheHoopsAndNextLeadsIntoThePenalties) {
  StartLevel(3, Script("hoops-win.json"));
  ASSERT_TRUE(StepUntilLogged("Hoops Activity Start", 8));
  StepUntil([] { return false; }, 2.5);  // the cover of the level's start lifts
  // The level's own buttons and counts instead of the movement controls; pause, hint and skip stay.
  EXPECT_TRUE(Shown(std::string(kHoops) + "/HoopsCanvas/Throw"));
  EXPECT_TRUE(Shown(std::string(kHoops) + "/HoopsCanvas/PowerMeter"));
  EXPECT_FALSE(Shown("Canvas/Controls/Stick"));
  EXPECT_FALSE(Shown("Canvas/Controls/Jump"));
  EXPECT_TRUE(Shown("Canvas/Controls/Pause"));
  EXPECT_TRUE(Shown("Canvas/Controls/Skip"));
  EXPECT_FALSE(PlayerHasControl());
  // The meter sweeps and the line shows where its power would send the ball.
  auto* meter = At(std::string(kHoops) + "/HoopsCanvas/PowerMeter/Meter")->GetComponent<engine::Slider>();
  auto* line = At(std::string(kHoops) + "/Preview")->GetComponent<engine::LineRenderer>();
  const float before = meter->value;
  const engine::Vec3 end = line->GetPosition(line->PositionCount() - 1);
  StepUntil([] { return false; }, 0.3);
  EXPECT_NE(meter->value, before);
  EXPECT_GT(line->PositionCount(), 10);
  EXPECT_NE(line->GetPosition(line->PositionCount() - 1), end);

  ASSERT_TRUE(StepUntilLogged("Hoops Activity Completed", 40));
  EXPECT_EQ(Count("BasketBall 'Thrower': ball thrown at power 10"), 7);
  EXPECT_EQ(Count("ScorePoint 'Score': score "), 7);
  EXPECT_EQ(Stored("UnlockLevel"), 4);
  EXPECT_TRUE(PlayScript(15));
  EXPECT_EQ(Stored("Activity"), 4);
  EXPECT_EQ(log.Count("Penalty Shoot-out Activity Start"), 1);
  EXPECT_EQ(log.Count("Hoops Activity Failed"), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(SchoolyardGames, ThrowingAtNoughtTenTimesLosesTheHoops) {
  StartLevel(3, Script("hoops-lose.json"));
  EXPECT_TRUE(PlayScript(60));
  EXPECT_EQ(log.Count("Hoops Activity Failed"), 1);
  EXPECT_EQ(log.Count("Hoops Activity Completed"), 0);
  EXPECT_EQ(Count("BasketBall 'Thrower': ball thrown at power 0"), 10);
  EXPECT_EQ(Count("ScorePoint"), 0);
  EXPECT_TRUE(Shown("Canvas/MissionFailed"));
  EXPECT_FALSE(Tavik::UIManager::Instance()->InputRig->IsEnabled());
  EXPECT_EQ(Stored("UnlockLevel"), 3);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(SchoolyardGames, TimingTheArrowWinsThePenaltiesAndNextLeadsIntoLevelFive) {
  StartLevel(4, Script("penalty-win.json"));
  ASSERT_TRUE(StepUntilLogged("Penalty Shoot-out Activity Start", 8));
  StepUntil([] { return false; }, 1.5);
  EXPECT_TRUE(Shown(std::string(kPenalty) + "/PenaltyCanvas/Kick"));
  EXPECT_FALSE(Shown("Canvas/Controls/Stick"));
  EXPECT_FALSE(PlayerHasControl());
  EXPECT_EQ(FailedANdMissed::missed, 0);
  ASSERT_TRUE(StepUntilLogged("Penalty Shoot-out Activity Completed", 40));
  EXPECT_EQ(Count("GoalPoint 'Goal': goal "), 5);
  EXPECT_EQ(Count("FailedANdMissed"), 0);
  EXPECT_TRUE(Tavik::UIManager::Instance()->InputRig->IsEnabled());
  EXPECT_EQ(Stored("UnlockLevel"), 5);
  EXPECT_TRUE(PlayScript(15));
  EXPECT_EQ(Stored("Activity"), 5);
  EXPECT_EQ(log.Count("Kung-fu Class Activity Start"), 1);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(SchoolyardGames, KickingIntoTheKeeperThreeTimesLosesThePenalties) {
  StartLevel(4, Script("penalty-lose.json"));
  EXPECT_TRUE(PlayScript(40));
  EXPECT_EQ(Count("FailedANdMissed 'Keeper': miss "), 3);
  EXPECT_EQ(Count("GoalPoint"), 0);
  EXPECT_EQ(log.Count("Penalty Shoot-out Activity Failed"), 1);
  EXPECT_EQ(log.Count("Penalty Shoot-out Activity Completed"), 0);
  EXPECT_TRUE(Shown("Canvas/MissionFailed"));
  EXPECT_EQ(Stored("UnlockLevel"), 4);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

class LeftAlone : public SchoolyardGames, public ::testing::WithParamInterface<int> {};

TEST_P(LeftAlone, TheLevelDoesNotEndByItself) {
  StartLevel(GetParam());
  StepUntil([] { return false; }, 40);
  EXPECT_EQ(Count("Hoops Activity Completed") + Count("Penalty Shoot-out Activity Completed"), 0);
  EXPECT_EQ(Count("Hoops Activity Failed") + Count("Penalty Shoot-out Activity Failed"), 0);
  EXPECT_FALSE(Shown("Canvas/MissionComplete"));
  EXPECT_FALSE(Shown("Canvas/MissionFailed"));
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Schoolyard, LeftAlone, ::testing::Values(3, 4),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

class FromTheClassroom : public scenario::GameplayRun {
 protected:
  FromTheClassroom() : GameplayRun("Gameplay") {}
};

TEST_F(FromTheClassroom, NextFromLevelTwoLoadsTheSchoolyardAndStartsTheHoops) {
  ASSERT_TRUE(Start({{"Activity", 2}, {"UnlockLevel", 3}, {"TotalLevels", 10}}));
  ASSERT_TRUE(StepUntilLogged("Blackboard Duel Activity Start", 8));
  // What the mission-complete panel's Next does once level 2 is won.
  Tavik::UIManager::Instance()->Next();
  ASSERT_TRUE(StepUntilLogged("Hoops Activity Start", 10));
  EXPECT_EQ(Stored("Activity"), 3);
  EXPECT_NE(engine::SceneManager::GetSceneByName("GameplaySchoolyard"), nullptr);
  EXPECT_NE(engine::SceneManager::GetSceneByName("Schoolyard"), nullptr);
}

}  // namespace
