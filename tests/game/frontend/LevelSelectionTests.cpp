// The level selection: "TotalLevels", the lock state from "UnlockLevel" (bounded by the lists), the video
// offer and the unlock by rewarded video with the banners around it, the page limits, and the loads of
// the chosen level and of the menu.

#include "tests/game/frontend/FrontendTest.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "game/ads/Ads.h"
#include "game/frame/SceneDataHandler.h"
#include "game/frontend/LevelSelection.h"

using namespace fronttest;
using engine::AdKind;
using engine::AdSize;
using engine::GameObject;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Half-open: Range(0, 4) is {0, 1, 2, 3}. When from is not below to, as in Range(10, 10), the
// result is empty, which is how a case says that no lock is left.
std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i < to; ++i) out.push_back(i);
  return out;
}

// Fixture for driving the screen. A test calls Open, presses buttons through selection, and
// compares the index lists that Playable, Locks, Offers and Pages read back from the scene
// objects. An index is the position in the component's own list, so index 4 is level 4.
class LevelSelect : public FrontendTest {
 protected:
  /// The boot scene, then the level selection (`scene`, the ten-level one by default) with the stored
  /// "UnlockLevel" = `unlocked`, started.
  void Open(int unlocked, const std::string& scene = LevelSelectionScene()) {
    // The boot scene goes first because it holds the scene table and the ad objects, which stay
    // alive when the level selection replaces it.
    LoadBoot();
    rt->Frame(0.1);
    // Must be stored before the scene starts, since the lock state is worked out from it then.
    engine::Prefs::SetInt("UnlockLevel", unlocked);
    content.Write("scenes/LevelSelection.json", scene);
    engine::SceneManager::LoadScene("LevelSelection");
    // LoadScene swaps scenes at the end of a frame: one frame brings the level selection in, the
    // next lets its components start.
    rt->Frame(0.1);
    rt->Frame(0.1);
    selection = engine::FindObjectOfType<LevelSelection>();
    ASSERT_NE(selection, nullptr);
  }
  // LevelSelectionScene writes its buttons with interactable false, so an index listed here was
  // enabled by the component.
  std::vector<int> Playable() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < selection->levels.size(); ++i)
      if (selection->levels[i]->interactable) out.push_back(static_cast<int>(i));
    return out;
  }
  // Uses the object's own flag, not its state in the hierarchy: level 4 sits on page 1, which is
  // inactive at first, and its lock would otherwise count as hidden.
  static std::vector<int> Shown(const std::vector<engine::Ref<GameObject>>& objects) {
    std::vector<int> out;
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (objects[i]->ActiveSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
  std::vector<int> Locks() const { return Shown(selection->lockSprites); }
  std::vector<int> Offers() const { return Shown(selection->lockbuttonclicked); }
  std::vector<int> Pages() const { return Shown(selection->levelslist); }
  std::vector<AdSize> Banners() const {
    std::vector<AdSize> out;
    for (const auto& b : network->VisibleBanners()) out.push_back(b.size);
    return out;
  }
  // Owned by the loaded scene; not to be used once another scene has replaced it.
  LevelSelection* selection = nullptr;
};

// The stored value is the index of the last playable level, so the count is one higher: 3 makes
// levels 0 to 3 playable, leaves locks on 4 to 9 and puts the offer on 4.
struct LockCase {
  int unlocked;
  int playable;  ///< levels 0 .. playable-1
  int offer;     ///< the level with the video offer, -1 none
};

class LockState : public LevelSelect, public ::testing::WithParamInterface<LockCase> {};

// Six is the stored value, not the level offered: 6 still offers level 7, while 7 offers nothing
// although levels 8 and 9 are locked.
TEST_P(LockState, FollowsTheStoredUnlockLevelWithTheOfferOnTheFirstLockedLevelUpToSix) {
  const LockCase& c = GetParam();
  Open(c.unlocked);
  EXPECT_EQ(engine::Prefs::GetInt("TotalLevels"), 10);
  EXPECT_EQ(Playable(), Range(0, c.playable));
  // Starts where the playable range ends, so a level is either playable or locked, not both and
  // not neither.
  EXPECT_EQ(Locks(), Range(c.playable, 10));
  EXPECT_EQ(Offers(), c.offer < 0 ? std::vector<int>{} : std::vector<int>{c.offer});
  EXPECT_TRUE(log.Contains("Unlock Levels are " + std::to_string(c.unlocked)));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, LockState,
    ::testing::Values(LockCase{0, 1, 1},    // a fresh install
                      LockCase{3, 4, 4}, LockCase{6, 7, 7},
                      LockCase{7, 8, -1},   // no offer from 7 on, whatever the number of levels
                      LockCase{9, 10, -1},
                      LockCase{10, 10, -1},  // one past the last level, after winning it
                      LockCase{25, 10, -1},
                      LockCase{-1, 0, 0}),   // a damaged value locks everything and offers level 0 back
    [](const ::testing::TestParamInfo<LockCase>& info) {
      // A gtest parameter name cannot contain a minus sign, so -1 becomes Minus1.
      const int u = info.param.unlocked;
      return u < 0 ? "Minus" + std::to_string(-u) : "Unlock" + std::to_string(u);
    });

TEST_F(LevelSelect, ListsShorterThanTheButtonsBoundTheLoopsAndTotalLevelsCountsTheButtons) {
  engine::Prefs::SetInt("TotalLevels", 0);  // as after ResetGame
  // Stored 4 makes levels 0 to 4 playable. Locks 0 to 2 are all below that and go off; levels 3
  // and 4 have no lock to switch.
  Open(4, LevelSelectionScene(6, /*locks=*/3, /*offers=*/5));
  EXPECT_EQ(engine::Prefs::GetInt("TotalLevels"), 6);
  EXPECT_EQ(Playable(), Range(0, 5));
  EXPECT_THAT(Locks(), IsEmpty());
  EXPECT_THAT(Offers(), IsEmpty());  // the offer would be on level 5, past the list
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(LevelSelect, AVideoUnlocksTheNextLevelAtOnceAndTheTopBannerComesBackFiveSecondsLater) {
  Open(0);
  Ads::Calling->ShowTopBanner();
  // Covers the 0.1 s start and the 0.2 s load delay set in QuickAds, with frames to spare.
  Run(0.5);
  ASSERT_THAT(Banners(), ElementsAre(AdSize::Banner));

  selection->LockedLevelVideoBtnFunc();
  EXPECT_TRUE(selection->popuPanel->ActiveSelf());
  Run(0.5);
  EXPECT_THAT(Banners(), ElementsAre(AdSize::MediumRectangle));

  selection->Yes();
  // Unlocked before the video has even started, let alone rewarded.
  EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), 1);
  EXPECT_EQ(Playable(), Range(0, 2));
  EXPECT_THAT(Offers(), ElementsAre(2));
  EXPECT_FALSE(selection->popuPanel->ActiveSelf());
  EXPECT_TRUE(log.Contains("Unlock Levels are 1"));
  rt->Frame(0.1);
  ASSERT_TRUE(network->ShownAd());
  EXPECT_EQ(network->ShownAd()->kind, AdKind::Rewarded);
  EXPECT_THAT(Banners(), IsEmpty());
  // Now 4.9 s after Yes(), just short of the five. The next 0.6 s reaches 5.5 s, which leaves room
  // for the banner's own load delay.
  Run(4.8);
  EXPECT_THAT(Banners(), IsEmpty());
  Run(0.6);
  EXPECT_THAT(Banners(), ElementsAre(AdSize::Banner));

  // Yes() raises the stored level by one per call, here from 1 to 2, and the offer moves on from
  // level 2 to level 3.
  selection->Yes();
  EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), 2);
  EXPECT_EQ(Playable(), Range(0, 3));
  EXPECT_THAT(Offers(), ElementsAre(3));
}

TEST_F(LevelSelect, NoPutsTheTopBannerBackAndUnlocksNothing) {
  Open(2);
  selection->LockedLevelVideoBtnFunc();
  Run(0.5);
  selection->No();
  EXPECT_FALSE(selection->popuPanel->ActiveSelf());
  // Half a second is enough after No(), whereas after Yes() the banner waits five seconds.
  Run(0.5);
  EXPECT_THAT(Banners(), ElementsAre(AdSize::Banner));
  EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), 2);
  EXPECT_FALSE(network->ShownAd());
}

TEST_F(LevelSelect, WithoutTheAdServiceTheVideoOfferStillUnlocksAndSaysWhatItCouldNotShow) {
  content.Write("scenes/LevelSelection.json", LevelSelectionScene());
  ASSERT_NE(Load("LevelSelection"), nullptr);
  rt->Frame(0.1);
  selection = engine::FindObjectOfType<LevelSelection>();
  selection->Yes();
  EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), 1);
  EXPECT_TRUE(log.Contains("LevelSelection: no ad service (Ads) is running, so cannot show the rewarded video"));
}

TEST_F(LevelSelect, PagesMoveOneAtATimeBetweenZeroAndTwo) {
  Open(0);
  std::vector<int> seen;
  // Presses past both ends: the first B and the last B find page 0 and stay there, and the third N
  // stays on page 2.
  const std::string ops = "BNNNBBB";
  for (char op : ops) {
    op == 'N' ? selection->NextButton() : selection->BackButton1();
    // Checked before Pages()[0] is read, and it also shows that the page just left was hidden.
    ASSERT_EQ(Pages().size(), 1u) << "after " << op;
    seen.push_back(Pages()[0]);
  }
  EXPECT_THAT(seen, ElementsAre(0, 1, 2, 2, 1, 0, 0));
  EXPECT_EQ(selection->currentIndex, 0);
}

TEST_F(LevelSelect, TheFixedPageLimitsHoldWithFewerPagesWithoutFault) {
  Open(0, LevelSelectionScene(6));  // two pages
  selection->NextButton();
  selection->NextButton();
  // The upper limit is a fixed 2, not the list's length. With pages 0 and 1, the second press
  // moves the index to 2, where there is no page to show.
  EXPECT_EQ(selection->currentIndex, 2);
  EXPECT_THAT(Pages(), IsEmpty());
  selection->BackButton1();
  EXPECT_THAT(Pages(), ElementsAre(1));
}

TEST_F(LevelSelect, ChoosingALevelStoresItClicksAndLoadsTheTablesSceneAtNormalSpeed) {
  Open(3);
  SceneDataHandler* table = SceneDataHandler::Instance();
  // Stands for a game left paused; PlayLevel has to set the scale back to 1.
  engine::Time::SetTimeScale(0);
  // Yard has 12 objects, so at two a frame the load spreads over several frames and the bar can be
  // seen filling.
  engine::SceneManager::Current().SetObjectsPerFrame(2);
  selection->PlayLevel(1);
  EXPECT_EQ(engine::Prefs::GetInt("Activity"), 1);
  EXPECT_TRUE(selection->loading->ActiveSelf());
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(selection->GetGameObject()->GetComponent<engine::AudioSource>()->IsPlaying());
  engine::Image* bar = selection->loadingSlider.Get();
  float lastFill = 0;
  // The scene name is tested before the bar is read, because the bar goes away with the level
  // selection. The 60 frames bound a load that does not finish.
  for (int i = 0; i < 60 && ActiveScene() == "LevelSelection"; ++i) {
    EXPECT_GE(bar->FillAmount(), lastFill);
    lastFill = bar->FillAmount();
    rt->Frame(0.02);
  }
  EXPECT_EQ(ActiveScene(), "Yard");
  EXPECT_GT(lastFill, 0.5f);
  EXPECT_EQ(SceneDataHandler::Instance(), table);
}

TEST_F(LevelSelect, ALevelTheTableCannotPlayChangesNothing) {
  Open(3);
  // A value other than the default, so that a write by the refused choice would show.
  engine::Prefs::SetInt("Activity", 2);
  selection->PlayLevel(12);
  EXPECT_TRUE(log.Contains("SceneDataHandler 'Table': no scene for level 12 (the table has 10 levels)"));
  EXPECT_EQ(engine::Prefs::GetInt("Activity"), 2);
  EXPECT_FALSE(selection->loading->ActiveSelf());
  EXPECT_EQ(RunLoad(), "(no load)");
}

TEST_F(LevelSelect, WithoutTheSceneTableAChoiceIsReportedAndNothingIsStored) {
  content.Write("scenes/LevelSelection.json", LevelSelectionScene());
  ASSERT_NE(Load("LevelSelection"), nullptr);
  rt->Frame(0.1);
  selection = engine::FindObjectOfType<LevelSelection>();
  selection->PlayLevel(0);
  EXPECT_TRUE(log.Contains("LevelSelection 'Selection': no scene table (SceneDataHandler) to find the scene of level 0; "
                           "the boot scene holds it"));
  // HasKey rather than GetInt: the level chosen is 0, which a read of a missing key could not be
  // told from.
  EXPECT_FALSE(engine::Prefs::HasKey("Activity"));
  EXPECT_FALSE(selection->loading->ActiveSelf());
}

TEST_F(LevelSelect, ASceneThatCannotBeLoadedGivesTheScreenBack) {
  Open(0);
  // The table still has a row for level 0, so PlayLevel accepts the choice and the failure comes
  // later, from the loader. The loading panel must then be taken down again.
  SceneDataHandler::Instance()->scenesData[0].SceneName = "Nowhere";
  selection->PlayLevel(0);
  EXPECT_EQ(engine::Prefs::GetInt("Activity"), 0);
  EXPECT_EQ(RunLoad(), "(no load)");
  EXPECT_TRUE(log.Contains("scene 'Nowhere' was not loaded"));
  EXPECT_FALSE(selection->loading->ActiveSelf());
}

TEST_F(LevelSelect, BackLoadsTheMainMenu) {
  content.Write("scenes/MainMenu.json", R"({ "objects": [ { "id": "m", "name": "MenuMarker" } ] })");
  Open(0);
  selection->BackButton();
  EXPECT_TRUE(selection->loading->ActiveSelf());
  EXPECT_EQ(RunLoad(), "MainMenu");
}

}  // namespace
