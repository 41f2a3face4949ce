// Activities and their manager: which activity a stored level switches on, the start (placement, log,
// delayed OnInit), complete and fail with the stored unlock and the reward paid into the wallet, and the
// baking meter.

#include "tests/game/frame/LevelScenes.h"

#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "game/frame/ActivityManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/UIManager.h"
#include "game/frame/save/SaveManager.h"

using namespace gametest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Tavik::ActivityManager;

namespace {

class Activities : public GameTest {
 protected:
  /// Loads the level scene with "Activity" = `level`, runs the first frame and starts the activities.
  void StartLevel(int level, int unlocked = 0) {
    engine::Prefs::SetInt("Activity", level);
    engine::Prefs::SetInt("UnlockLevel", unlocked);
    WriteLevelScenes(content);
    ASSERT_NE(Load("Gameplay"), nullptr);
    rt->Frame(0.02);
    ActivityManager::Instance()->Init();
  }
  static bool On(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    return go != nullptr;  // Find sees active objects only
  }
  static std::vector<std::string> ActiveActivities() {
    std::vector<std::string> out;
    for (auto* a : engine::FindObjectsOfType<Tavik::Activity>()) out.push_back(a->GetName());
    return out;
  }
};

TEST_F(Activities, TheStoredLevelSwitchesOnOnlyTheFirstMatchingActivity) {
  struct Case {
    int level;
    std::vector<std::string> on;
  };
  const Case cases[] = {{0, {"Pop Quiz"}}, {1, {"Scuffle"}}, {2, {"Duel"}}, {7, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    StartLevel(c.level);
    EXPECT_EQ(ActiveActivities(), c.on);
    Tavik::Activity* current = ActivityManager::Instance()->currentActivity.Get();
    EXPECT_EQ(current ? current->GetName() : "", c.on.empty() ? "" : c.on[0]);
  }
}

TEST_F(Activities, AStoredLevelWithoutActivitySwitchesAllOffAndKeepsTheFormerCurrentOne) {
  StartLevel(0);
  engine::Prefs::SetInt("Activity", 7);
  ActivityManager::Instance()->NextActivity();
  EXPECT_THAT(ActiveActivities(), IsEmpty());
  EXPECT_EQ(ActivityManager::Instance()->currentActivity->GetName(), "Pop Quiz");
}

TEST_F(Activities, StartPlacesThePlayerLogsAndFiresOnInitAfterItsDelay) {
  StartLevel(0);
  engine::Transform* player = engine::GameObject::Find("Player")->GetTransform();
  EXPECT_EQ(player->GetPosition(), engine::Vec3(4, 0, 2));
  EXPECT_NEAR(player->GetEulerAngles().y, 90, 0.01f);
  EXPECT_EQ(log.Count("Pop Quiz Activity Start"), 1);

  Frames(49, 0.02);  // 0.98 s
  EXPECT_THAT(ProbeCalls(), IsEmpty());
  rt->Frame(0.02);
  EXPECT_THAT(ProbeCalls(), ElementsAre("Say quiz init"));
  Frames(100, 0.02);
  EXPECT_THAT(ProbeCalls(), ElementsAre("Say quiz init"));

  // OnActivityInit starts the wait again.
  ActivityManager::Instance()->currentActivity->OnActivityInit();
  Frames(50, 0.02);
  EXPECT_THAT(ProbeCalls(), ElementsAre("Say quiz init", "Say quiz init"));
}

TEST_F(Activities, CompleteShowsTheRewardUnlocksAtMostOnceAndFiresOnComplete) {
  struct Case {
    int level, unlocked, unlockedAfter;
    const char* name;
    const char* reward;
  };
  const Case cases[] = {
      {0, 0, 1, "Pop Quiz", "X150"},  // the highest unlocked level won: one more
      {0, 2, 2, "Pop Quiz", "X150"},  // an earlier level won again: unchanged
      {2, 2, 3, "Duel", "X100"},      // the last level: one past the last index
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" at unlock ") + std::to_string(c.unlocked));
    StartLevel(c.level, c.unlocked);
    log.Clear();
    ActivityManager* am = ActivityManager::Instance();
    am->CurrentActivityComplete();  // as a mini-game reports a win...
    am->NexActivityUnlock();        // ...and then unlocks, after the panel already did
    EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), c.unlockedAfter);
    ASSERT_NE(engine::GameObject::Find("Complete"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Reward")->GetComponent<engine::RichText>()->text, c.reward);
    EXPECT_TRUE(Tavik::UIManager::Instance()->isFocus);
    EXPECT_THAT(log.Texts(), ::testing::IsSupersetOf({std::string(c.name) + " Activity Completed",
                                                      std::string(c.name) + " Skip"}));
  }
  EXPECT_THAT(ProbeCalls(), IsEmpty());  // Duel's OnComplete list is empty
}

// The reward the panel shows goes into the wallet, once however often the panel is shown, and every wallet
// label of the scene shows the new balance; a new run of the level pays again.
TEST_F(Activities, WinningPaysTheShownRewardIntoTheWalletOnce) {
  engine::Prefs::SetInt("Cash", 40);
  StartLevel(0);
  auto* wallet = engine::GameObject::Create("Wallet")->AddComponent<SaveManager>();
  auto* label = engine::GameObject::Create("Cash")->AddComponent<engine::RichText>();
  wallet->Cashtxt = {label};
  ActivityManager* am = ActivityManager::Instance();
  am->CurrentActivityComplete();
  am->CurrentActivityComplete();
  EXPECT_EQ(engine::Prefs::GetInt("Cash"), 190);
  EXPECT_EQ(label->text, "$190");

  StartLevel(0);  // Restart loads the scene again
  ActivityManager::Instance()->CurrentActivityComplete();
  EXPECT_EQ(engine::Prefs::GetInt("Cash"), 340);
  ActivityManager::Instance()->CurrentActivityFailed();
  EXPECT_EQ(engine::Prefs::GetInt("Cash"), 340);
}

TEST_F(Activities, CompleteLogsBeforeSkipAndEachCallRunsItsListAgain) {
  StartLevel(0);
  log.Clear();
  ActivityManager* am = ActivityManager::Instance();
  am->CurrentActivityComplete();
  am->CurrentActivityFailed();
  am->CurrentActivityFailed();
  EXPECT_THAT(InfoLines(), ElementsAre("Pop Quiz Activity Completed", "Pop Quiz Skip", "Pop Quiz Activity Failed",
                                       "Pop Quiz Activity Failed"));
  EXPECT_THAT(ProbeCalls(), ElementsAre("Say quiz complete", "Say quiz failed", "Say quiz failed"));
  EXPECT_NE(engine::GameObject::Find("Failed"), nullptr);
}

TEST_F(Activities, CompleteOrFailWithNoActivityOnIsReported) {
  StartLevel(7);
  ActivityManager::Instance()->CurrentActivityComplete();
  ActivityManager::Instance()->CurrentActivityFailed();
  EXPECT_EQ(log.Count("ActivityManager 'Environment': no current activity to complete"), 1);
  EXPECT_EQ(log.Count("ActivityManager 'Environment': no current activity to fail"), 1);
  EXPECT_EQ(engine::GameObject::Find("Complete"), nullptr);
}

TEST_F(Activities, DataReachesBothCompleteOperations) {
  StartLevel(1);  // Scuffle calls ActivityComplete() in its OnInit, one frame after it starts
  rt->Frame(0.02);
  EXPECT_EQ(log.Count("Scuffle Activity Completed"), 1);

  StartLevel(2);  // Duel calls ActivityComplete(0.5)
  rt->Frame(0.02);
  Frames(24, 0.02);
  EXPECT_EQ(log.Count("Duel Activity Completed"), 0);
  rt->Frame(0.02);
  EXPECT_EQ(log.Count("Duel Activity Completed"), 1);
}

TEST_F(Activities, BakingAddsAFiftiethEveryTenthOfASecondUntilFull) {
  StartLevel(0);
  engine::Image* bar = engine::GameObject::Find("Bar")->GetComponent<engine::Image>();
  ActivityManager::Instance()->BakingTIme();
  EXPECT_NEAR(bar->FillAmount(), 0.02f, 1e-6f);  // the first step is taken at once
  Frames(10, 0.1);
  EXPECT_NEAR(bar->FillAmount(), 0.22f, 1e-5f);
  Frames(45, 0.1);
  EXPECT_EQ(bar->FillAmount(), 1.0f);

  // Already full: nothing moves.
  bar->SetFillAmount(1);
  ActivityManager::Instance()->BakingTIme();
  EXPECT_EQ(bar->FillAmount(), 1.0f);
}

TEST_F(Activities, PlayerHealthDisplayIsShownAndHidden) {
  StartLevel(0);
  ActivityManager::Instance()->PlayerImageON();
  EXPECT_NE(engine::GameObject::Find("Health"), nullptr);
  ActivityManager::Instance()->PlayerImageOff();
  EXPECT_EQ(engine::GameObject::Find("Health"), nullptr);
}

}  // namespace
