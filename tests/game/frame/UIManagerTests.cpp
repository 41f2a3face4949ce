// The gameplay interface: its start, the HUD fade with focus, the hint, the level-flow operations with
// the stored keys, the scene they load and the interstitial they ask for, and the environment's facade.

#include "tests/game/frame/LevelScenes.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/ads/AdloadingPrompt.h"
#include "game/ads/Ads.h"
#include "game/frame/ActivityManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/InstanceManager.h"
#include "game/frame/SceneDataHandler.h"
#include "game/frame/UIManager.h"

using namespace gametest;
using ::testing::ElementsAre;
using Tavik::UIManager;

namespace {

// Common ground for the interface tests: StartScene stores a level, loads the gameplay scene and
// keeps its interface in `ui`, and RunLoad then follows a scene change that a test has set off.
// After such a change `ui` belongs to the replaced scene and must not be used.
class Interface : public GameTest {
 protected:
  void StartScene(int level = 0) {
    // Stored before the load, so that the scene's components find the chosen level when they
    // start.
    engine::Prefs::SetInt("Activity", level);
    WriteLevelScenes(content);
    ASSERT_NE(Load("Gameplay"), nullptr);
    rt->Frame(0.02);
    ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
  }
  static engine::CanvasGroup* Controls() {
    return engine::GameObject::Find("Controls")->GetComponent<engine::CanvasGroup>();
  }
  /// Steps frames until a scene load has replaced the current scene; the name of the new active scene.
  std::string RunLoad() {
    // By handle: the new scene may be allocated where the one it replaced was.
    const int before = engine::SceneManager::GetActiveScene()->Handle();
    // Sixty frames of 0.02 s give a load 1.2 s to finish; the limit lets a test expect that no
    // load happens at all.
    for (int i = 0; i < 60; ++i) {
      rt->Frame(0.02);
      if (engine::SceneManager::GetActiveScene()->Handle() != before) return engine::SceneManager::GetActiveScene()->Name();
    }
    return "(no load)";
  }
  UIManager* ui = nullptr;
};

TEST_F(Interface, StartHidesTheControlsAndTheActionButtonAndTheHudFollowsFocus) {
  StartScene();
  // Find passes over inactive objects, so a null result is how these tests see that something is
  // hidden.
  EXPECT_EQ(engine::GameObject::Find("Action"), nullptr);
  EXPECT_NEAR(Controls()->alpha, 0.02f, 1e-6f);  // set to 0 at start, then one frame of fading in
  // The fade runs at 1 per second: 50 frames of 0.02 s add a full 1 to the 0.02 already reached,
  // and the value stops at exactly 1.
  Frames(50, 0.02);
  EXPECT_EQ(Controls()->alpha, 1.0f);

  ui->Focus(true);
  // 25 frames take 25 * 0.02 = 0.5 off the full alpha.
  Frames(25, 0.02);
  EXPECT_NEAR(Controls()->alpha, 0.5f, 1e-5f);
  ui->Focus(false);  // mid-fade: turns round from where it is
  // Ten frames add 0.2 to the 0.5 reached so far. Starting again from either end would give 0.2 or
  // 1 instead of 0.7.
  Frames(10, 0.02);
  EXPECT_NEAR(Controls()->alpha, 0.7f, 1e-5f);
  Frames(20, 0.02);
  EXPECT_EQ(Controls()->alpha, 1.0f);

  engine::Time::SetTimeScale(0);  // scaled time: a paused game does not fade
  ui->Focus(true);
  Frames(10, 0.02);
  EXPECT_EQ(Controls()->alpha, 1.0f);
}

TEST_F(Interface, ChangeHintWritesTheTextAndReplaysTheOpening) {
  StartScene();
  engine::Transform* panel = engine::GameObject::Find("HintPanel")->GetTransform();
  auto* text = engine::GameObject::Find("HintText")->GetComponent<engine::RichText>();
  // The second pass starts with the panel already at full scale, so it passes only if the opening
  // really restarts. It also shows that an empty hint is written and played like any other.
  for (const char* hint : {"Find the teacher", ""}) {
    SCOPED_TRACE(hint);
    ui->ChangeHint(hint);
    EXPECT_EQ(text->text, hint);
    // 13 frames are 0.26 s, and a scale of 0.52 then means an opening of half a second. The
    // tolerance of 0.03 is less than one frame's growth of 0.04. After 20 more frames 0.66 s have
    // passed and the scale rests at 1.
    Frames(13, 0.02);
    EXPECT_NEAR(panel->GetLocalScale().x, 0.52f, 0.03f);
    Frames(20, 0.02);
    EXPECT_EQ(panel->GetLocalScale().x, 1.0f);
  }
}

TEST_F(Interface, UIOnFocusMovesTheButtonsToTheCutsceneCanvasAndBackKeepingTheirPlace) {
  StartScene();
  engine::Transform* pause = engine::GameObject::Find("PauseBtn")->GetTransform();
  // The world position, which has to survive the change of parent in both directions.
  const engine::Vec3 where = pause->GetPosition();
  ui->UIOnFocus(true);
  EXPECT_EQ(pause->GetParent()->GetGameObject()->GetName(), "Timeline");
  EXPECT_EQ(engine::GameObject::Find("HintBtn")->GetTransform()->GetParent()->GetGameObject()->GetName(), "Timeline");
  EXPECT_EQ(pause->GetPosition(), where);
  ui->UIOnFocus(false);
  EXPECT_EQ(pause->GetParent()->GetGameObject()->GetName(), "Controls");
  EXPECT_EQ(pause->GetPosition(), where);
}

// One operation with the stored keys before and after it: `activity` is the chosen level, `total`
// the number of levels and `unlocked` the unlock key. `what` also becomes the test's name.
struct FlowCase {
  const char* what;
  int activity, total, unlocked;
  enum class Op { Next, Skip, Restart, Random } op;
  int activityAfter;  // -1: the seeded random draw in [0, total)
  int unlockedAfter;
  bool interstitial;
};

class LevelFlow : public Interface, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(LevelFlow, StoresTheLevelLoadsItsSceneAndAsksForAnInterstitialWhereDue) {
  const FlowCase& c = GetParam();
  StartScene(c.activity);
  // Written after the scene has started, so the operation has to read these keys when it is
  // called.
  engine::Prefs::SetInt("TotalLevels", c.total);
  engine::Prefs::SetInt("UnlockLevel", c.unlocked);
  int expected = c.activityAfter;
  // Takes the draw that the operation is expected to make. Seeding again below puts the generator
  // back, so the operation repeats the number as long as its draw is the first one and has the
  // same range; an extra draw before it would break these cases.
  if (expected < 0) {
    engine::Random::InitState(11);
    expected = engine::Random::Range(0, c.total);
  }
  engine::Random::InitState(11);
  SceneDataHandler* table = SceneDataHandler::Instance();
  // The ad service of the run, with the prompt it shows while an interstitial is prepared.
  engine::GameObject::Create("Ads")->AddComponent<Ads>();
  engine::GameObject* prompt = engine::GameObject::Create("Prompt");
  engine::GameObject* adLoading = engine::GameObject::Create("AdLoading");
  // Hidden beforehand, so that finding it active after the operation shows that an interstitial
  // was asked for.
  adLoading->SetActive(false);
  prompt->AddComponent<AdloadingPrompt>()->Loading = adLoading;
  rt->Frame(0.02);
  engine::Time::SetTimeScale(0);  // paused: the load still runs at normal speed
  log.Clear();

  switch (c.op) {
    case FlowCase::Op::Next: ui->Next(); break;
    case FlowCase::Op::Skip: ui->SkipLevel(); break;
    case FlowCase::Op::Restart: ui->Restart(); break;
    case FlowCase::Op::Random: ui->RandomLevel(); break;
  }
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_NE(engine::GameObject::Find("Loading"), nullptr);
  EXPECT_EQ(engine::Prefs::GetInt("Activity"), expected);
  EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), c.unlockedAfter);
  EXPECT_EQ(adLoading->ActiveSelf(), c.interstitial);
  // Only level 1 has a scene of its own here; levels 0 and 2 both load Gameplay.
  EXPECT_EQ(RunLoad(), expected == 1 ? "Yard" : "Gameplay");

  // The first table of the run stays; the new scene's own copy removed itself.
  rt->Frame(0.02);
  EXPECT_EQ(SceneDataHandler::Instance(), table);
  EXPECT_EQ(engine::FindObjectsOfType<SceneDataHandler>().size(), 1u);
}

// With 3 levels, Next from 0 gives 1, while from 2 the following level would be 3, so a random one
// is drawn. Next leaves the unlock key alone, but Skip raises it to the level after the skipped
// one and never lowers it: skipping level 0 with 2 stored keeps 2. Skipping the last level stores
// 3 and asks for no interstitial.
INSTANTIATE_TEST_SUITE_P(
    Operations, LevelFlow,
    ::testing::Values(FlowCase{"next below the last level", 0, 3, 0, FlowCase::Op::Next, 1, 0, true},
                      FlowCase{"next at the last level", 2, 3, 0, FlowCase::Op::Next, -1, 0, true},
                      FlowCase{"next before the level selection ever ran", 0, 0, 0, FlowCase::Op::Next, 0, 0, true},
                      FlowCase{"skip below the last level", 0, 3, 0, FlowCase::Op::Skip, 1, 1, true},
                      FlowCase{"skip at the last level", 2, 3, 2, FlowCase::Op::Skip, -1, 3, false},
                      FlowCase{"skip of an earlier level", 0, 3, 2, FlowCase::Op::Skip, 1, 2, true},
                      FlowCase{"restart", 1, 3, 1, FlowCase::Op::Restart, 1, 1, false},
                      FlowCase{"random", 0, 3, 0, FlowCase::Op::Random, -1, 0, false}),
    [](const ::testing::TestParamInfo<FlowCase>& info) {
      // GoogleTest allows no spaces in a test name, so only letters and digits are kept: "next
      // below the last level" becomes "nextbelowthelastlevel". The results must stay different
      // from each other.
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

TEST_F(Interface, LoadingBarShowsTheLoadProgressOverNineTenths) {
  StartScene();
  auto* bar = engine::GameObject::Find("Bar")->GetComponent<engine::Image>();
  ui->LoadScene("Yard");
  int checked = 0;
  // The bar is written after the frame's Updates; the load advances at the frame's end.
  for (float before = ui->operation->Progress(); engine::SceneManager::GetActiveScene()->Name() == "Gameplay"; ++checked) {
    ASSERT_LT(checked, 60);
    EXPECT_NEAR(bar->FillAmount(), std::min(1.0f, before / 0.9f), 1e-6f);
    before = ui->operation->Progress();
    rt->Frame(0.02);
  }
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Yard");
  // Makes sure the bar was compared over several frames and the loop did not end at once.
  EXPECT_GE(checked, 4);
}

TEST_F(Interface, ALevelOutsideTheTableOrAMissingSceneIsReportedAndTheSceneStays) {
  StartScene(9);
  ui->Restart();
  EXPECT_TRUE(log.Contains("SceneDataHandler 'Table': no scene for level 9 (the table has 3 levels)"));
  EXPECT_EQ(RunLoad(), "(no load)");

  ui->LoadScene("Nowhere");
  // The loading panel comes up before the failure is known, and the frames run by RunLoad are what
  // take it down again.
  EXPECT_NE(engine::GameObject::Find("Loading"), nullptr);
  EXPECT_EQ(RunLoad(), "(no load)");
  EXPECT_EQ(engine::GameObject::Find("Loading"), nullptr);  // taken away again
}

TEST_F(Interface, ResetGameErasesProgressAndLoadsLevelZero) {
  StartScene(1);
  engine::Prefs::SetInt("Cash", 500);
  engine::Prefs::SetInt("UnlockLevel", 1);
  Tavik::GameManager::Instance()->ResetGame();
  // The whole store is emptied, including the level 1 that StartScene wrote. A missing level reads
  // as 0, hence the Gameplay scene below.
  EXPECT_TRUE(engine::Prefs::Entries().empty());
  EXPECT_EQ(RunLoad(), "Gameplay");
}

TEST_F(Interface, TheEnvironmentFacadeForwardsToTheInterface) {
  StartScene();
  Tavik::InstanceManager* facade = Tavik::InstanceManager::Instance();
  ASSERT_NE(facade, nullptr);

  facade->Pause();
  EXPECT_NE(engine::GameObject::Find("Pause"), nullptr);
  // Pausing hides the environment's own canvas too, and Resume on the interface brings it back.
  EXPECT_EQ(engine::GameObject::Find("EnvCanvas"), nullptr);
  ui->Resume();
  EXPECT_NE(engine::GameObject::Find("EnvCanvas"), nullptr);

  // On the last level the Random button takes the place of Next.
  facade->LastLevel();
  EXPECT_EQ(engine::GameObject::Find("Next"), nullptr);
  EXPECT_NE(engine::GameObject::Find("Random"), nullptr);

  facade->SwitchPlayer(false);
  EXPECT_EQ(engine::GameObject::Find("Player"), nullptr);
  facade->SwitchPlayer(true);
  EXPECT_NE(engine::GameObject::Find("Player"), nullptr);

  facade->ChangeHint("Go to the yard");
  EXPECT_EQ(engine::GameObject::Find("HintText")->GetComponent<engine::RichText>()->text, "Go to the yard");

  log.Clear();
  // This test creates no Ads component, and both calls must then pass without a word in the log.
  facade->ShowAds();
  facade->ShowRewarded();
  EXPECT_TRUE(log.Lines().empty());

  // Skipping from level 0 moves on to 1 only because 1 is below this total.
  engine::Prefs::SetInt("TotalLevels", 3);
  facade->SkipLevel();
  EXPECT_EQ(engine::Prefs::GetInt("Activity"), 1);
  EXPECT_EQ(RunLoad(), "Yard");
}

TEST_F(Interface, InitRunsItselfAtStartWhenNotRegisteredWithTheFrame) {
  content.Write("scenes/Late.json", R"({ "objects": [
    { "id": "controls", "name": "Controls", "components": [ { "type": "engine::CanvasGroup" } ] },
    { "id": "ui", "name": "UI", "components": [ { "type": "Tavik::UIManager", "InitFromGameManager": false,
        "ControlsGroup": "#controls" } ] } ] })");
  ASSERT_NE(Load("Late"), nullptr);  // no frame in this scene at all
  // Still the alpha from loading: the component's start has not run before the first frame.
  EXPECT_EQ(Controls()->alpha, 1.0f);
  rt->Frame(0.02);
  EXPECT_EQ(Controls()->alpha, 0.0f);  // Init ran at the component's own start; no frame ticks it
}

}  // namespace
