// The classroom's levels played headless in whole game runs of "Gameplay", through the autoplay driver
// as a person would play them: the environment loading on top, the stored level's activity, the mission
// panels and the level-flow buttons that rewrite the stored keys and load the next scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

#include "app/Autoplay.h"
#include "app/GameRun.h"
#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frame/GameManager.h"
#include "game/frame/SceneDataHandler.h"
#include "tests/game/scenarios/GameplayRun.h"

namespace {

using scenario::Keys;

// The classroom's levels (content/scenes/Classroom.json). Level 0 is the pop quiz, played through in
// tests/game/minigames; the others are timed stand-ins that end by themselves a few seconds after they
// start, the one at 10 outside the game's levels. The free period at 11, also outside them, holds the
// scripted actions (ClassroomActionsTests) and never ends. A level that gets its mini-game changes its
// row here.
struct ClassroomLevel {
  int index;
  const char* activity;  ///< the activity object's name, which starts its log lines
  bool completes;        ///< false: it fails
};
constexpr ClassroomLevel kClassroom[] = {
    {0, "Pop Quiz", true}, {2, "Blackboard Duel", false}, {5, "Kung-fu Class", true},
    {6, "The Exam", true}, {10, "Timed Stand-in", true}, {11, "Free Period", false}};

const ClassroomLevel* ClassroomLevelOf(int index) {
  for (const ClassroomLevel& level : kClassroom)
    if (level.index == index) return &level;
  return nullptr;
}

std::string Line(const ClassroomLevel& level, const char* what) { return std::string(level.activity) + what; }

/// Runs of the classroom's gameplay scene.
class GameplayScenario : public scenario::GameplayRun {
 protected:
  GameplayScenario() : GameplayRun("Gameplay") {}
};

TEST_F(GameplayScenario, TheClassroomLoadsOnTopBehindItsBarAndPercentageThenTheCoverLifts) {
  ASSERT_TRUE(Start({{"Activity", 5}}));
  const int gameplay = GameplayHandle();
  engine::GameObject* percent = At("Canvas/EnvironmentLoading/Percent");
  engine::GameObject* bar = At("Canvas/EnvironmentLoading/Bar");
  ASSERT_TRUE(percent && bar);

  // What the loading screen showed, frame by frame, until it went away.
  std::vector<std::pair<float, std::string>> shown;
  const bool loaded = StepUntil(
      [&] {
        if (!Shown("Canvas/EnvironmentLoading")) return !shown.empty();
        shown.emplace_back(bar->GetComponent<engine::Slider>()->value, percent->GetComponent<engine::Text>()->text);
        return false;
      },
      3);
  ASSERT_TRUE(loaded) << "the environment's loading screen never came and went";

  // The bar moved in several steps and the percentage always said the bar's value.
  std::vector<float> values;
  for (const auto& [value, text] : shown) {
    EXPECT_EQ(text, std::to_string(std::lround(value * 100)) + "%");
    if (values.empty() || values.back() != value) values.push_back(value);
  }
  EXPECT_GE(values.size(), 3u);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));

  // Additive: the classroom came in beside the gameplay scene, which stayed.
  EXPECT_NE(engine::SceneManager::GetSceneByName("Classroom"), nullptr);
  EXPECT_EQ(GameplayHandle(), gameplay);
  EXPECT_EQ(log.Count("Kung-fu Class Activity Start"), 1);

  // The level opens under a full cover that lifts within a second after a second's hold, then lets
  // touches through.
  engine::GameObject* fader = At("Canvas/Fader");
  ASSERT_TRUE(fader && fader->ActiveInHierarchy());
  EXPECT_EQ(fader->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
  ASSERT_TRUE(StepUntil([&] { return fader->GetComponent<engine::CanvasGroup>()->alpha == 0.0f; }, 2.2));
  EXPECT_FALSE(fader->GetComponent<engine::CanvasGroup>()->blocksRaycasts);

  // By then the level's start has put its hint on the screen, and the controls have faded in.
  const engine::Rect hint = At("Canvas/HintPanel")->GetComponent<engine::RectTransform>()->ScreenRect();
  EXPECT_LE(hint.max.y, engine::Screen::Height());
  EXPECT_GT(hint.min.y, 0);
  EXPECT_NE(At("Canvas/HintPanel/HintText")->GetComponent<engine::RichText>()->text, "");
  EXPECT_EQ(At("Canvas/Controls")->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(GameplayScenario, ARunThatEndsWhileTheClassroomIsStillLoadingEndsCleanly) {
  // A window closed, or a script ending, in the middle of a load: the staged objects go once.
  ASSERT_TRUE(Start({{"Activity", 5}}));
  StepUntil([] { return false; }, 2.0 / 60);
  ASSERT_TRUE(Shown("Canvas/EnvironmentLoading"));
  ASSERT_EQ(engine::SceneManager::GetSceneByName("Classroom"), nullptr);
  m_run.reset();
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

class StoredLevel : public GameplayScenario, public ::testing::WithParamInterface<ClassroomLevel> {};

TEST_P(StoredLevel, SwitchesOnItsActivityAloneAndPlacesThePlayer) {
  const ClassroomLevel level = GetParam();
  ASSERT_TRUE(Start({{"Activity", level.index}}));
  ASSERT_TRUE(StepUntilLogged(Line(level, " Activity Start"), 1));
  for (const ClassroomLevel& other : kClassroom)
    EXPECT_EQ(Shown(std::string("Activities/") + other.activity), other.index == level.index) << other.activity;

  engine::GameObject* start = At(std::string("Activities/") + level.activity + "/PlayerStart");
  engine::GameObject* player = At("Player");
  ASSERT_TRUE(start && player);
  EXPECT_LT(engine::math::Distance(player->GetTransform()->GetPosition(), start->GetTransform()->GetPosition()), 1e-4f);
  EXPECT_LT(engine::math::Angle(player->GetTransform()->GetRotation(), start->GetTransform()->GetRotation()), 0.01f);
  EXPECT_EQ(log.Count(Line(level, " Activity Start")), 1);
}

INSTANTIATE_TEST_SUITE_P(Classroom, StoredLevel, ::testing::ValuesIn(kClassroom),
                         [](const auto& info) { return "Level" + std::to_string(info.param.index); });

TEST_F(GameplayScenario, ACompletedLevelShowsItsRewardAndUnlocksTheNextLevelOnce) {
  ASSERT_TRUE(Start({{"Activity", 5}, {"UnlockLevel", 5}, {"TotalLevels", 10}}));
  ASSERT_TRUE(StepUntilLogged("Kung-fu Class Activity Completed", 8));
  EXPECT_TRUE(Shown("Canvas/MissionComplete"));
  EXPECT_FALSE(Shown("Canvas/MissionFailed"));
  EXPECT_EQ(At("Canvas/MissionComplete/Reward")->GetComponent<engine::RichText>()->text, "X100");
  EXPECT_TRUE(Shown("Canvas/MissionComplete/Next"));
  EXPECT_FALSE(Shown("Canvas/MissionComplete/Random"));
  // The level's end and the panel both ask to unlock; the second asks for nothing more.
  EXPECT_EQ(Stored("UnlockLevel"), 6);
  EXPECT_EQ(Stored("Activity"), 5);

  // The panel stays until a button is tapped, the controls fade out behind it, and nothing ends twice.
  StepUntil([] { return false; }, 2);
  EXPECT_TRUE(Shown("Canvas/MissionComplete"));
  EXPECT_EQ(At("Canvas/Controls")->GetComponent<engine::CanvasGroup>()->alpha, 0.0f);
  EXPECT_EQ(log.Count("Kung-fu Class Activity Completed"), 1);
  EXPECT_EQ(Stored("UnlockLevel"), 6);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(GameplayScenario, AFailedLevelShowsTheFailedPanelAndUnlocksNothing) {
  ASSERT_TRUE(Start({{"Activity", 2}, {"UnlockLevel", 2}, {"TotalLevels", 10}}));
  ASSERT_TRUE(StepUntilLogged("Blackboard Duel Activity Failed", 8));
  EXPECT_TRUE(Shown("Canvas/MissionFailed"));
  EXPECT_TRUE(Shown("Canvas/MissionFailed/Restart"));
  EXPECT_TRUE(Shown("Canvas/MissionFailed/Skip"));
  EXPECT_FALSE(Shown("Canvas/MissionComplete"));
  EXPECT_FALSE(log.Contains("Blackboard Duel Activity Completed"));
  EXPECT_EQ(Stored("UnlockLevel"), 2);
  EXPECT_EQ(Stored("Activity"), 2);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(GameplayScenario, NextStoresTheNextLevelAndLoadsItsSceneBehindTheLoadingBar) {
  ASSERT_TRUE(Start({{"Activity", 5}, {"UnlockLevel", 5}, {"TotalLevels", 10}}, R"({"steps": [
      {"when": "Kung-fu Class Activity Completed", "timeout": 8},
      {"after": 0.5, "do": "tap", "path": "Canvas/MissionComplete/Next"},
      {"when": "The Exam Activity Start", "timeout": 3},
      {"do": "end"}]})"));
  const int first = GameplayHandle();
  ASSERT_TRUE(StepUntilLogged("Kung-fu Class Activity Completed", 8));

  // The fill of the level change's loading bar, frame by frame, while the old scene is still there.
  std::vector<float> fills;
  engine::GameObject* fill = At("Canvas/Loading/Bar/Fill");
  ASSERT_NE(fill, nullptr);
  const engine::ObjectId fillId = fill->Id();
  ASSERT_TRUE(StepUntil(
      [&] {
        auto* live = static_cast<engine::GameObject*>(engine::Object::FromId(fillId));
        if (!live) return true;  // the old scene has gone
        if (live->ActiveInHierarchy()) fills.push_back(live->GetComponent<engine::Image>()->FillAmount());
        return false;
      },
      3));
  ASSERT_GE(fills.size(), 3u);
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_LT(fills.front(), fills.back());

  EXPECT_TRUE(PlayScript(3));
  EXPECT_EQ(Stored("Activity"), 6);
  EXPECT_EQ(Stored("UnlockLevel"), 6);
  EXPECT_NE(GameplayHandle(), first);
  EXPECT_NE(engine::SceneManager::GetSceneByName("Classroom"), nullptr);
  EXPECT_FALSE(Shown("Canvas/MissionComplete"));
  EXPECT_FALSE(Shown("Canvas/Loading"));
  EXPECT_EQ(log.Count("The Exam Activity Start"), 1);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(GameplayScenario, NextAfterTheLastLevelStoresARandomLevelAndLoadsItsScene) {
  // Seven levels: "The Exam" (6) is the last.
  ASSERT_TRUE(Start({{"Activity", 6}, {"UnlockLevel", 6}, {"TotalLevels", 7}}, R"({"steps": [
      {"when": "The Exam Activity Completed", "timeout": 8},
      {"after": 0.5, "do": "tap", "path": "Canvas/MissionComplete/Next"},
      {"after": 1, "do": "end"}]})"));
  const int first = GameplayHandle();
  EXPECT_TRUE(PlayScript(12));
  const int level = Stored("Activity");
  ASSERT_GE(level, 0);
  ASSERT_LT(level, 7);
  EXPECT_EQ(Stored("UnlockLevel"), 7);

  // Whatever level was drawn, its scene from the table was loaded.
  const SceneDataHandler* table = SceneDataHandler::Instance();
  ASSERT_NE(table, nullptr);
  const std::string& scene = table->scenesData[static_cast<std::size_t>(level)].SceneName;
  if (scene == "Gameplay") {
    EXPECT_NE(GameplayHandle(), first);
    const ClassroomLevel* drawn = ClassroomLevelOf(level);
    ASSERT_NE(drawn, nullptr) << "level " << level << " plays in Gameplay but the classroom has no activity for it";
    EXPECT_EQ(log.Count(Line(*drawn, " Activity Start")), level == 6 ? 2 : 1);
  } else if (std::filesystem::exists(std::filesystem::path(OAK_CONTENT_DIR) / "scenes" / (scene + ".json"))) {
    // Another environment's gameplay scene took this one's place.
    EXPECT_NE(engine::SceneManager::GetSceneByName(scene), nullptr) << scene;
    EXPECT_EQ(GameplayHandle(), -1);
  } else {
    // That environment's gameplay scene is not in the content yet: the load was asked for and refused.
    EXPECT_TRUE(log.Contains("scene '" + scene + "' was not loaded")) << scene;
    EXPECT_EQ(GameplayHandle(), first);
  }
}

TEST_F(GameplayScenario, RestartFromTheFailedPanelReloadsTheSameLevel) {
  ASSERT_TRUE(Start({{"Activity", 2}, {"UnlockLevel", 2}, {"TotalLevels", 10}}, R"({"steps": [
      {"when": "Blackboard Duel Activity Failed", "timeout": 8},
      {"after": 0.5, "do": "tap", "path": "Canvas/MissionFailed/Restart"},
      {"when": "Blackboard Duel Activity Start", "timeout": 3},
      {"do": "end"}]})"));
  const int first = GameplayHandle();
  EXPECT_TRUE(PlayScript(12));
  EXPECT_NE(GameplayHandle(), first);
  EXPECT_EQ(log.Count("Blackboard Duel Activity Start"), 2);
  EXPECT_FALSE(Shown("Canvas/MissionFailed"));
  EXPECT_EQ(Stored("Activity"), 2);
  EXPECT_EQ(Stored("UnlockLevel"), 2);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(GameplayScenario, SkipUnlocksAndMovesOnWithoutFinishingTheLevel) {
  ASSERT_TRUE(Start({{"Activity", 5}, {"UnlockLevel", 5}, {"TotalLevels", 10}}, R"({"steps": [
      {"when": "Kung-fu Class Activity Start", "timeout": 2},
      {"after": 2.5, "do": "tap", "path": "Canvas/Controls/Skip"},
      {"when": "The Exam Activity Start", "timeout": 3},
      {"do": "end"}]})"));
  EXPECT_TRUE(PlayScript(10));
  EXPECT_EQ(Stored("UnlockLevel"), 6);
  EXPECT_EQ(Stored("Activity"), 6);
  EXPECT_FALSE(log.Contains("Kung-fu Class Activity Completed"));
  EXPECT_EQ(log.Count("The Exam Activity Start"), 1);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(GameplayScenario, PauseHoldsTheLevelUntilResume) {
  ASSERT_TRUE(Start({{"Activity", 5}}, R"({"steps": [
      {"when": "Kung-fu Class Activity Start", "timeout": 2},
      {"after": 2.5, "do": "tap", "path": "Canvas/Controls/Pause"},
      {"after": 6, "do": "log", "text": "still paused"},
      {"do": "tap", "path": "Canvas/PausePanel/Resume"},
      {"when": "Kung-fu Class Activity Completed", "timeout": 4},
      {"do": "end"}]})"));
  ASSERT_TRUE(StepUntil([] { return Shown("Canvas/PausePanel"); }, 4));
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  ASSERT_TRUE(StepUntilLogged("still paused", 7));
  // Six seconds of pause outlast the level's timer, which waits on scaled time.
  EXPECT_FALSE(log.Contains("Kung-fu Class Activity Completed"));
  EXPECT_TRUE(PlayScript(5));
  EXPECT_FALSE(Shown("Canvas/PausePanel"));
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(Shown("Canvas/MissionComplete"));
}

}  // namespace
