// The shipped front end played headless from the boot scene through a whole game run, as a person would:
// autoplay scripts tap the menu, the level selection and its video offer. The runs use the shipped
// content with small stand-in gameplay scenes beside it (one winnable level 0 in "Gameplay" and level 1 in
// "GameplaySchoolyard"), so that the road goes on into a level whatever state the real levels are in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/Autoplay.h"
#include "app/GameRun.h"
#include "engine/app/Application.h"
#include "engine/app/Prefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/frontend/LevelSelection.h"

namespace fs = std::filesystem;

namespace {

/// A level's stand-in gameplay scene: the frame, the interface with its mission panels (Next on the
/// complete panel), and the loader of the environment `environment`.
std::string GameplayScene(const std::string& environment) {
  // A "#id" names another object of the scene, and "#id:Type" a component on it. `environment` is
  // pasted into the JSON as it stands, so it must hold no quotes or backslashes. The complete
  // panel starts inactive, so Next can be tapped only once the level has been won.
  return R"({ "objects": [
  { "id": "player", "name": "Player", "tag": "Player", "components": [ { "type": "engine::Animator" } ] },
  { "id": "frame", "name": "Frame", "components": [ { "type": "Tavik::GameManager", "Player": "#player" } ] },
  { "id": "hud", "name": "HUD", "components": [ { "type": "engine::RectTransform" }, { "type": "engine::Canvas" },
      { "type": "Tavik::UIManager", "MissionCompletePanel": "#complete", "MissionFailedPanel": "#failed",
        "Loading": "#loading", "LoadingSlider": "#bar:engine::Image" } ],
    "children": [
      { "id": "complete", "name": "Complete", "active": false, "components": [ { "type": "engine::RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ],
        "children": [ { "id": "next", "name": "Next", "components": [
            { "type": "engine::RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [200, 80] }, { "type": "engine::Image" },
            { "type": "engine::Button", "onClick": [ { "target": "#hud:Tavik::UIManager", "method": "Next" } ] } ] } ] },
      { "id": "failed", "name": "Failed", "active": false },
      { "id": "loading", "name": "Loading", "active": false, "children": [
          { "id": "bar", "name": "Bar", "components": [ { "type": "engine::Image", "imageType": "Filled", "fillAmount": 0 } ] } ] } ] },
  { "id": "loader", "name": "Loader", "components": [ { "type": "Tavik::EnvironmentSceneLoadManager", "sceneName": [")" +
         environment + R"("] } ] } ] })";
}

/// An environment with the one activity `title` of `level`, and a Win button that completes it as a
/// mini-game would.
std::string EnvironmentScene(int level, const std::string& title) {
  // `level` ties the activity to the stored level, and `title` becomes the object's name, which
  // the log lines awaited by the scripts begin with ("Pop Quiz Activity Start"). Win makes its two
  // calls in the listed order: completing the activity, then unlocking the next. It is offset 300
  // to the left where Next is 300 to the right, which keeps the two buttons apart.
  return R"({ "objects": [
  { "id": "env", "name": "Environment", "components": [
      { "type": "Tavik::ActivityManager", "Activity": [ { "LevelIndex": )" + std::to_string(level) + R"(, "m_Activity": "#act" } ] },
      { "type": "Tavik::InstanceManager", "TimelineCanvas": "#timeline" } ],
    "children": [ { "id": "act", "name": ")" + title + R"(", "components": [ { "type": "Tavik::Activity", "Cash": 100 } ] },
                  { "id": "timeline", "name": "Timeline" } ] },
  { "id": "envCanvas", "name": "EnvCanvas", "components": [ { "type": "engine::RectTransform" }, { "type": "engine::Canvas" } ],
    "children": [ { "id": "win", "name": "Win", "components": [
        { "type": "engine::RectTransform", "anchoredPosition": [-300, 0], "sizeDelta": [200, 80] }, { "type": "engine::Image" },
        { "type": "engine::Button", "onClick": [
            { "target": "#env:Tavik::ActivityManager", "method": "CurrentActivityComplete" },
            { "target": "#env:Tavik::ActivityManager", "method": "NexActivityUnlock" } ] } ] } ] } ] })";
}

// Builds a private content folder for each test, made of links to the shipped content plus four
// scenes of its own, and offers the tools to start a run on it, step it and read its log.
class FrontendScenario : public ::testing::Test {
 protected:
  // The process id in the folder's name keeps test processes that run side by side out of each
  // other's files.
  FrontendScenario() : m_root(fs::temp_directory_path() / ("frontscenario-" + std::to_string(getpid()))) {
    engine::Log::SetEchoToStderr(false);
    // Clears what an earlier process with the same id may have left; creating a link over an
    // existing file would throw.
    fs::remove_all(m_root);
    // The shipped content, file by file for the scenes so that the stand-ins can sit beside them.
    const fs::path shipped = OAK_CONTENT_DIR;
    fs::create_directories(m_root / "content" / "scenes");
    for (const auto& entry : fs::directory_iterator(shipped))
      if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), m_root / "content" / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(shipped / "scenes"))
      fs::create_symlink(entry.path(), m_root / "content" / "scenes" / entry.path().filename());
    // These come after the links, since WriteScene replaces the link of the same name.
    WriteScene("Gameplay", GameplayScene("StandInClassroom"));
    WriteScene("StandInClassroom", EnvironmentScene(0, "Pop Quiz"));
    WriteScene("GameplaySchoolyard", GameplayScene("StandInSchoolyard"));
    WriteScene("StandInSchoolyard", EnvironmentScene(1, "Schoolyard Scuffle"));
  }
  ~FrontendScenario() override {
    // remove_all deletes links without following them, so the shipped content behind them stays.
    fs::remove_all(m_root);
    engine::Log::SetEchoToStderr(true);
  }

  void WriteScene(const std::string& name, const std::string& text) {
    const fs::path file = m_root / "content" / "scenes" / (name + ".json");
    // The link has to go before the file is written: opening it for output would follow it and
    // overwrite the shipped scene.
    fs::remove(file);
    std::ofstream(file) << text;
  }
  /// A headless run from the boot scene with a fresh data folder, playing `script` (a file path, or the
  /// script's JSON text).
  oak::RunOptions Options(const std::string& script) {
    oak::RunOptions o;
    o.headless = true;
    o.contentDir = (m_root / "content").string();
    // Lies below the root that the constructor has just emptied, so every test begins without
    // stored progress.
    o.dataDir = (m_root / "data").string();
    o.scene = "Boot";
    o.autoplay = script;
    // JSON text is told from a path by its opening brace. The check for an empty string comes
    // first because front() needs at least one character.
    if (!script.empty() && script.front() == '{') {
      o.autoplay = (m_root / "script.json").string();
      // The temporary stream closes at the end of the statement, so the script is complete on disk
      // before the run opens it.
      std::ofstream(o.autoplay) << script;
    }
    return o;
  }
  /// Steps until `done` or the run ends; false if the run ended first.
  static bool StepUntil(oak::GameRun& run, const std::function<bool()>& done) {
    // Tests the condition before stepping, so a condition that already holds costs no frame. If
    // the run ends, it is asked once more, because the last step may have fulfilled it.
    while (!done())
      if (!run.Step()) return done();
    return true;
  }
  static std::string ActiveScene() { return engine::SceneManager::GetActiveScene()->Name(); }
  static engine::AudioSource* Music() {
    // Looked up anew on each call, so no pointer is kept across a scene load; null if no object
    // carries the tag.
    engine::GameObject* music = engine::GameObject::FindWithTag("BGM");
    return music ? music->GetComponent<engine::AudioSource>() : nullptr;
  }
  /// Lines logged as errors.
  static std::vector<std::string> Errors(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.Lines())
      if (line.level == engine::LogLevel::Error) out.push_back(line.text);
    return out;
  }
  /// Whether `lines` appear in the log in this order (other lines between them).
  static bool InOrder(const engine::LogCapture& log, const std::vector<std::string>& lines) {
    // `next` counts the expected lines found so far, and each logged line can satisfy one of them
    // at most. Looking for A, B in the log A, C, B moves it to 1, leaves it there at C and ends at
    // 2. Lines must match in full, and an empty list counts as found.
    std::size_t next = 0;
    for (const auto& text : log.Texts())
      if (next < lines.size() && text == lines[next]) ++next;
    return next == lines.size();
  }

  fs::path m_root;
};

TEST_F(FrontendScenario, BootShowsEightSecondsThenTheMenuUnmutesTheMusicAndRecordsTheFirstVisit) {
  engine::LogCapture log;
  // The end at 10 s leaves the menu nearly two seconds after the boot screen's eight.
  oak::GameRun run(Options(R"({"steps": [{"at": 10, "do": "end"}]})"));
  ASSERT_TRUE(run.Start());
  run.Step();
  EXPECT_EQ(engine::Application::GetScreenSleep(), engine::ScreenSleep::NeverSleep);
  // Stops just short of the eight seconds, where the boot scene must still be up with its music
  // playing and no visit recorded.
  ASSERT_TRUE(StepUntil(run, [] { return engine::Time::UnscaledTime() >= 7.9; }));
  EXPECT_EQ(ActiveScene(), "Boot");
  ASSERT_NE(Music(), nullptr);
  EXPECT_TRUE(Music()->IsPlaying());
  EXPECT_FALSE(engine::Prefs::HasKey("NewGame"));
  Music()->mute = true;  // as a gameplay scene leaves it
  ASSERT_TRUE(StepUntil(run, [] { return ActiveScene() == "MainMenu"; }));
  EXPECT_GE(engine::Time::UnscaledTime(), 8.0);
  // The extra 0.2 s allows for the load of the menu after the wait.
  EXPECT_LT(engine::Time::UnscaledTime(), 8.2);
  // One more frame lets the components of the new scene start; they unmute the music and write the
  // key.
  run.Step();
  EXPECT_FALSE(Music()->mute);
  EXPECT_TRUE(Music()->IsPlaying());
  EXPECT_EQ(engine::Prefs::GetInt("NewGame"), 1);
  while (run.Step()) {
  }
  EXPECT_EQ(engine::FindObjectsOfType<engine::AudioSource>().size(), 2u);  // one music, and the menu's clicks
  // The message after << is evaluated only when the expectation fails, so [0] is never applied to
  // an empty list.
  EXPECT_TRUE(Errors(log).empty()) << Errors(log)[0];
}

TEST_F(FrontendScenario, SendingTheAppToTheBackgroundDuringBootQuitsIt) {
  oak::GameRun run(Options(R"({"steps": [{"at": 3, "do": "background"}, {"at": 12, "do": "end"}]})"));
  EXPECT_EQ(run.Run(), 0);
  EXPECT_TRUE(engine::Application::QuitRequested());
  // At 60 frames a second the script reaches the background step at about frame 180. Ending below
  // 240 shows that this step closed the run and not the "end" at 12 s.
  EXPECT_LT(run.Frames(), 4 * 60);
  EXPECT_EQ(ActiveScene(), "Boot");
  // The first visit is recorded by the menu, which this run never reached.
  EXPECT_FALSE(engine::Prefs::HasKey("NewGame"));
}

TEST_F(FrontendScenario, TheShippedScriptUnlocksByVideoPagesAndStartsLevelZero) {
  engine::LogCapture log;
  // The path does not begin with a brace, so Options passes it on unchanged and the shipped script
  // itself is played.
  oak::GameRun run(Options(std::string(OAK_CONTENT_DIR) + "/autoplay/frontend-road.json"));
  // The driver may be null, so it is checked before its failure text is read.
  EXPECT_EQ(run.Run(), 0) << (run.Driver() ? run.Driver()->Failure() : "");
  EXPECT_EQ(engine::Prefs::GetInt("NewGame"), 1);
  EXPECT_EQ(engine::Prefs::GetInt("TotalLevels"), 10);
  EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), 1);
  EXPECT_EQ(engine::Prefs::GetInt("Activity"), 0);
  EXPECT_EQ(ActiveScene(), "Gameplay");
  // The first line shows the level selection opening with nothing unlocked, the second the effect
  // of the video, the third the level starting.
  EXPECT_TRUE(InOrder(log, {"Unlock Levels are 0", "Unlock Levels are 1", "Pop Quiz Activity Start"}));
  ASSERT_NE(Music(), nullptr);
  EXPECT_TRUE(Music()->mute);  // the gameplay frame silenced it
  EXPECT_TRUE(Errors(log).empty()) << Errors(log)[0];
}

// A stored value n makes the levels 0 to n playable: 0 gives one level and 7 gives eight. With ten
// levels the count stops there, so 10 gives ten and not eleven.
struct SelectionCase {
  const char* what;
  int unlocked;
  int playable;  ///< levels 0 .. playable-1
  int offer;     ///< -1: none
};

class StoredProgress : public FrontendScenario, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(StoredProgress, DecidesWhichLevelsThePlayerCanChooseAndWhereTheVideoIsOffered) {
  const SelectionCase& c = GetParam();
  engine::LogCapture log;
  // The tap comes at 8.6 s, after the boot screen's eight seconds and the menu's load. The script
  // then waits for the log line with exactly this case's number, so a selection that read another
  // value fails by timeout.
  oak::GameRun run(Options(R"({"steps": [
      {"at": 8.6, "do": "tap", "path": "Canvas/Play"},
      {"when": "Unlock Levels are )" + std::to_string(c.unlocked) + R"(", "timeout": 3},
      {"after": 0.2, "do": "end"}]})"));
  ASSERT_TRUE(run.Start());
  // Written before the first step, so it is in place long before the level selection opens. For 0
  // the key stays absent, as on a fresh install.
  if (c.unlocked) engine::Prefs::SetInt("UnlockLevel", c.unlocked);
  while (run.Step()) {
  }
  ASSERT_FALSE(run.Driver()->Failed()) << run.Driver()->Failure();
  auto* selection = engine::FindObjectOfType<LevelSelection>();
  ASSERT_NE(selection, nullptr);
  ASSERT_EQ(selection->levels.size(), 10u);
  // The three lists run in parallel, with one entry per level. A level's button and its lock are
  // always opposites, while the video is offered on one locked level at most.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(selection->levels[i]->interactable, i < c.playable) << "level " << i;
    EXPECT_EQ(selection->lockSprites[i]->ActiveSelf(), i >= c.playable) << "lock " << i;
    EXPECT_EQ(selection->lockbuttonclicked[i]->ActiveSelf(), i == c.offer) << "offer " << i;
  }
  EXPECT_EQ(engine::Prefs::GetInt("TotalLevels"), 10);
  EXPECT_TRUE(Errors(log).empty()) << Errors(log)[0];
}

// With 7 stored, levels 8 and 9 are still locked and yet no video is offered. The names are used
// as test names unchanged, so they must consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Runs, StoredProgress,
                         ::testing::Values(SelectionCase{"FreshInstall", 0, 1, 1}, SelectionCase{"SevenUnlocked", 7, 8, -1},
                                           SelectionCase{"OnePastTheLastLevel", 10, 10, -1}),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.what); });

TEST_F(FrontendScenario, TwoVideosUnlockTwoLevelsAndThePagesStopAtTheirEnds) {
  engine::LogCapture log;
  // Each video is tapped on the level that is next to unlock, first 1 and then 2, and confirmed in
  // the popup. The waits for the reward line keep the following tap from coming while the ad is
  // still up. The page taps then try one step back from the first page and three steps forward.
  oak::GameRun run(Options(R"({"steps": [
      {"at": 8.6, "do": "tap", "path": "Canvas/Play"},
      {"when": "Unlock Levels are 0", "timeout": 3},
      {"after": 0.3, "do": "tap", "path": "Canvas/Pages/Page1/Level1/Video"},
      {"after": 0.3, "do": "tap", "path": "Canvas/Popup/Yes"},
      {"when": "Rewarded ad rewarded the user. Type: coins, amount: 10.", "timeout": 5},
      {"after": 0.5, "do": "tap", "path": "Canvas/Pages/Page1/Level2/Video"},
      {"after": 0.3, "do": "tap", "path": "Canvas/Popup/Yes"},
      {"when": "Unlock Levels are 2", "timeout": 1},
      {"when": "Rewarded ad rewarded the user. Type: coins, amount: 10.", "timeout": 5},
      {"after": 0.5, "do": "tap", "path": "Canvas/PrevPage"},
      {"after": 0.2, "do": "tap", "path": "Canvas/NextPage"},
      {"after": 0.2, "do": "tap", "path": "Canvas/NextPage"},
      {"after": 0.2, "do": "tap", "path": "Canvas/NextPage"},
      {"after": 0.2, "do": "end"}]})"));
  EXPECT_EQ(run.Run(), 0) << (run.Driver() ? run.Driver()->Failure() : "");
  EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), 2);
  auto* selection = engine::FindObjectOfType<LevelSelection>();
  ASSERT_NE(selection, nullptr);
  // Back from page 0 stays at 0, and the three steps forward go 1, 2, 2. Wrapping round at the end
  // would leave page 0 showing.
  EXPECT_EQ(selection->currentIndex, 2);
  EXPECT_TRUE(selection->levelslist[2]->ActiveSelf());
  EXPECT_FALSE(selection->levelslist[0]->ActiveSelf());
  EXPECT_FALSE(selection->levelslist[1]->ActiveSelf());
  EXPECT_TRUE(selection->levels[2]->interactable);
  // With 2 stored, levels 0 to 2 are open and the offer has moved on to level 3.
  EXPECT_TRUE(selection->lockbuttonclicked[3]->ActiveSelf());
  EXPECT_TRUE(Errors(log).empty()) << Errors(log)[0];
}

TEST_F(FrontendScenario, FromBootThroughTheMenuIntoLevelZeroWonThenNextLoadsLevelOne) {
  engine::LogCapture log;
  // Each "when" holds the script until the game has logged that line, so the taps follow the
  // game's progress and not fixed times. Next can be tapped only after the win has shown the
  // complete panel. The interstitial that Next asks for is awaited after the start of the new
  // level, so the request has to outlast the scene change.
  oak::GameRun run(Options(R"({"steps": [
      {"at": 8.6, "do": "tap", "path": "Canvas/Play"},
      {"when": "Unlock Levels are 0", "timeout": 3},
      {"after": 0.3, "do": "tap", "path": "Canvas/Pages/Page1/Level0"},
      {"when": "Pop Quiz Activity Start", "timeout": 5},
      {"after": 0.5, "do": "tap", "path": "EnvCanvas/Win"},
      {"when": "Pop Quiz Activity Completed", "timeout": 1},
      {"after": 0.5, "do": "tap", "path": "HUD/Complete/Next"},
      {"when": "Schoolyard Scuffle Activity Start", "timeout": 5},
      {"when": "Showing interstitial ad.", "timeout": 4},
      {"do": "end"}]})"));
  EXPECT_EQ(run.Run(), 0) << (run.Driver() ? run.Driver()->Failure() : "");
  EXPECT_EQ(ActiveScene(), "GameplaySchoolyard");
  EXPECT_EQ(engine::Prefs::GetInt("Activity"), 1);
  // This comes from winning level 0, since Next itself leaves the unlock key as it is.
  EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), 1);
  EXPECT_TRUE(Errors(log).empty()) << Errors(log)[0];
}

}  // namespace
