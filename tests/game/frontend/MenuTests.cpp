// The boot screen, the main menu, the menu music, the random loading picture and the two one-line
// loaders, on small scenes written by each test.

#include "tests/game/frontend/FrontendTest.h"

#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/ads/Ads.h"
#include "game/frontend/LoadScene.h"
#include "game/frontend/LoadSceneGameplay.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/RandomBG.h"
#include "game/frontend/Splash.h"

using namespace fronttest;
using engine::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Passed to LoadBoot as its extra object, so the splash stands beside the table, the ads and the
// music.
constexpr const char* kSplash = R"({ "id": "splash", "name": "Splash", "components": [ { "type": "Splash" } ] })";

/// A menu scene; `fields` are added to the MainMenu component.
std::string MenuScene(const std::string& fields = "", const std::string& extra = "") {
  // The text in fields is spliced in right after the ButtonSound value, so it must begin with a
  // comma of its own; extra gets its comma here.
  return R"({ "objects": [
    { "id": "menu", "name": "Menu", "components": [
        { "type": "MainMenu", "Loading": "#loading", "LoadingSlider": "#bar:engine::Image", "ButtonSound": "clip:Click")" +
         fields + R"( },
        { "type": "engine::AudioSource", "playOnAwake": false } ] },
    { "id": "loading", "name": "Loading", "active": false, "children": [
        { "id": "bar", "name": "Bar", "components": [ { "type": "engine::Image", "imageType": "Filled", "fillAmount": 0 } ] } ] })" +
         (extra.empty() ? "" : ", " + extra) + " ] }";
}

// Looks the object up afresh on each call, so it can be used before and after a scene change.
// Gives null when no object has the tag or the tagged one has no AudioSource.
engine::AudioSource* MusicSource() {
  GameObject* music = GameObject::FindWithTag("BGM");
  return music ? music->GetComponent<engine::AudioSource>() : nullptr;
}

class Boot : public FrontendTest {};

TEST_F(Boot, KeepsTheScreenAwakeAndLoadsTheMenuAfterEightSecondsOfGameTime) {
  content.Write("scenes/MainMenu.json", R"({ "objects": [ { "id": "m", "name": "MenuMarker" } ] })");
  LoadBoot(kSplash);
  rt->Frame(0.1);
  EXPECT_EQ(engine::Application::GetScreenSleep(), engine::ScreenSleep::NeverSleep);
  // Half speed: eight seconds of game time are sixteen of the clock.
  engine::Time::SetTimeScale(0.5f);
  // 158 frames of 0.1 s at half speed make 7.9 s of game time. A wait measured on the real clock
  // would have loaded the menu long before this.
  Run(15.8);
  EXPECT_EQ(ActiveScene(), "Boot");
  EXPECT_EQ(RunLoad(0.1), "MainMenu");
  // What the boot scene holds for the whole run came along; the splash went with its scene.
  EXPECT_NE(GameObject::Find("Table"), nullptr);
  EXPECT_NE(GameObject::Find("AdManager"), nullptr);
  ASSERT_NE(MusicSource(), nullptr);
  EXPECT_TRUE(MusicSource()->IsPlaying());
  EXPECT_EQ(GameObject::Find("Splash"), nullptr);
  EXPECT_FALSE(engine::Application::QuitRequested());
}

TEST_F(Boot, GoingToTheBackgroundDuringBootQuitsTheGame) {
  LoadBoot(kSplash);
  // Well inside the eight-second wait, so the splash is still there to hear of the pause.
  Run(2);
  engine::Application::SetPaused(true);
  // No frame runs between the pause and this check, so the quit has to be requested within
  // SetPaused itself.
  EXPECT_TRUE(engine::Application::QuitRequested());
}

TEST_F(Boot, OnceTheMenuHasReplacedTheBootScreenABackgroundTripNoLongerQuits) {
  content.Write("scenes/MainMenu.json", R"({ "objects": [ { "id": "m", "name": "MenuMarker" } ] })");
  LoadBoot(kSplash);
  // Must not run past the scene change: RunLoad compares with the scene active when it is called,
  // so a switch already made during Run would come back as "(no load)".
  Run(8);
  ASSERT_EQ(RunLoad(0.1), "MainMenu");
  // The same pause that quits in the test above. The splash went with the boot scene, so nothing
  // asks to quit now.
  engine::Application::SetPaused(true);
  rt->Frame(0.1);
  engine::Application::SetPaused(false);
  EXPECT_FALSE(engine::Application::QuitRequested());
}

class Menu : public FrontendTest {};

TEST_F(Menu, TheMenuUnmutesTheMusicThatGameplayMutedAndRecordsTheFirstVisit) {
  LoadBoot();
  rt->Frame(0.1);
  // Kept to compare with the lookup in the menu: the same source has to survive both scene
  // changes, not be replaced by a new one.
  engine::AudioSource* music = MusicSource();
  ASSERT_NE(music, nullptr);
  // The level holds a single object, so the mute seen below comes from its GameManager.
  content.Write("scenes/Level.json", R"({ "objects": [ { "id": "f", "name": "Frame", "components": [ { "type": "Tavik::GameManager" } ] } ] })");
  engine::SceneManager::LoadScene("Level");
  Run(0.2);
  EXPECT_TRUE(music->mute);
  EXPECT_TRUE(music->IsPlaying());  // muted, not stopped: it goes on where it was

  // Neither the boot scene nor the level writes the key, so the 1 found later comes from the menu.
  EXPECT_FALSE(engine::Prefs::HasKey("NewGame"));
  content.Write("scenes/MainMenu.json", MenuScene());
  engine::SceneManager::LoadScene("MainMenu");
  Run(0.2);
  EXPECT_EQ(MusicSource(), music);
  EXPECT_FALSE(music->mute);
  EXPECT_EQ(engine::Prefs::GetInt("NewGame"), 1);
}

TEST_F(Menu, WithoutTheMusicObjectTheMenuSaysSoAndStillStarts) {
  content.Write("scenes/MainMenu.json", MenuScene());
  ASSERT_NE(Load("MainMenu"), nullptr);
  rt->Frame(0.1);
  EXPECT_TRUE(log.Contains("MainMenu 'Menu': no active object tagged \"BGM\" with an AudioSource (the menu music stands in "
                           "the boot scene)"));
  // Shows that the menu's start went on past the missing music instead of stopping at the report.
  EXPECT_EQ(engine::Prefs::GetInt("NewGame"), 1);
}

TEST_F(Menu, SceneLoadFillsTheBarWithProgressOverNineTenthsAndLeavesTheTimeScaleAlone) {
  content.Write("scenes/MainMenu.json", MenuScene());
  ASSERT_NE(Load("MainMenu"), nullptr);
  rt->Frame(0.02);
  auto* menu = engine::FindObjectOfType<MainMenu>();
  auto* bar = menu->LoadingSlider.Get();
  engine::Time::SetTimeScale(0.5f);
  engine::SceneManager::Current().SetObjectsPerFrame(2);
  // The bar reads progress divided by 0.9, capped at 1: a progress of 0.45 fills half of it and
  // 0.9 fills it completely.
  menu->SceneLoad("Yard");
  EXPECT_TRUE(menu->Loading->ActiveSelf());
  int checked = 0;
  // After a frame the bar shows the progress the load had going into that frame, so the value is
  // read before each Frame call and compared on the next pass. The scene name is tested ahead of
  // each pass because the menu, its bar and its operation go away with the scene.
  for (float before = menu->operation->Progress(); ActiveScene() == "MainMenu"; ++checked) {
    // Ends the test if the load gets stuck; the loop has no other limit.
    ASSERT_LT(checked, 60);
    EXPECT_NEAR(bar->FillAmount(), std::min(1.0f, before / 0.9f), 1e-6f);
    before = menu->operation->Progress();
    rt->Frame(0.02);
  }
  EXPECT_EQ(ActiveScene(), "Yard");
  // Yard's 12 objects at two a frame need at least six frames, so the bar was compared at several
  // stages and not just at the end.
  EXPECT_GE(checked, 6);
  // Differs from PlayLevel in the level selection, which sets the scale back to 1.
  EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
}

TEST_F(Menu, AMissingSceneIsReportedAndTheMenuComesBackFromItsLoadingScreen) {
  content.Write("scenes/MainMenu.json", MenuScene());
  ASSERT_NE(Load("MainMenu"), nullptr);
  rt->Frame(0.02);
  auto* menu = engine::FindObjectOfType<MainMenu>();
  // The loading screen goes up before the outcome is known. The frames run by RunLoad give the
  // failed load time to report back and the menu time to hide the screen.
  menu->SceneLoad("Nowhere");
  EXPECT_TRUE(menu->Loading->ActiveSelf());
  EXPECT_EQ(RunLoad(), "(no load)");
  EXPECT_TRUE(log.Contains("scene 'Nowhere' was not loaded"));
  EXPECT_FALSE(menu->Loading->ActiveSelf());
}

TEST_F(Menu, TheVolumeSliderSetsTheListenerVolumeAndACharacterButtonStoresItsIndexAsGiven) {
  // Both controls are wired through scene data as in a real menu. The dynamic entry hands the
  // slider's current value to Sound, while the button passes the fixed arg, 7.
  const std::string controls = R"(
    { "id": "volume", "name": "Volume", "components": [ { "type": "engine::Slider", "value": 1, "onValueChanged": [
        { "target": "#menu:MainMenu", "method": "Sound", "dynamic": true } ] } ] },
    { "id": "pick", "name": "Pick", "components": [ { "type": "engine::Button", "onClick": [
        { "target": "#menu:MainMenu", "method": "SelectCharacter", "arg": 7 } ] } ] })";
  content.Write("scenes/MainMenu.json", MenuScene("", controls));
  ASSERT_NE(Load("MainMenu"), nullptr);
  rt->Frame(0.1);
  GameObject::Find("Volume")->GetComponent<engine::Slider>()->SetValue(0.25f);
  // The volume is static and outlives the scene; the fixture's destructor sets it back to 1 for
  // the next test.
  EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.25f);
  GameObject::Find("Pick")->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(engine::Prefs::GetInt("Character"), 7);  // the readers bound it by their own lists
}

// One menu button and what pressing it opens. The member pointer lets a single test body press any
// of them, and an empty list means that no address may reach the opener.
struct LinkCase {
  const char* what;
  void (MainMenu::*operation)();
  std::vector<std::string> opened;
};

class MenuLinks : public Menu, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(MenuLinks, OpenTheirAddressThroughTheSafeOpener) {
  // Needed for the ad objects: the store buttons go through Ads and would open nothing without it.
  LoadBoot();
  // These addresses differ from the ones the plain buttons open, so a result shows which source a
  // button used. PrivacyPolicyLink is filled in to show that neither privacy button without an
  // expected address opens it.
  content.Write("scenes/MainMenu.json", MenuScene(R"(, "RateUsLink": "https://example.com/rate",
      "MoreGamesLink": "market://dev?id=Oakrill", "PrivacyPolicyLink": "https://example.com/unused")"));
  engine::SceneManager::LoadScene("MainMenu");
  Run(0.2);
  (engine::FindObjectOfType<MainMenu>()->*GetParam().operation)();
  EXPECT_EQ(opened, GetParam().opened);
}

// The first three cases expect addresses that are not in the scene's fields, the next two expect
// the fields' text unchanged, one with the https scheme and one with market, and the last two
// expect nothing.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MenuLinks,
    ::testing::Values(
        LinkCase{"RateUs", &MainMenu::Rate_Us, {"https://play.google.com/store/apps/details?id=com.oakrill.game"}},
        LinkCase{"MoreGames", &MainMenu::MoreGames, {"https://play.google.com/store/apps/developer?id=Oakrill+Games"}},
        LinkCase{"Privacy", &MainMenu::Privacy_Policy, {"https://oakrill.example.com/privacy-policy.html"}},
        LinkCase{"RateUsWithLink", &MainMenu::RateUsWithLink, {"https://example.com/rate"}},
        LinkCase{"MoreGamesWithLink", &MainMenu::MoreGamesWithLink, {"market://dev?id=Oakrill"}},
        LinkCase{"OpenPrivacyPolicyAsksForAnEmptyAddress", &MainMenu::Open_PrivacyPolicy, {}},
        LinkCase{"PrivacyPolicyWithLinkDoesNothing", &MainMenu::PrivacyPolicyWithLink, {}}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.what); });

TEST_F(Menu, LinksFromDataThatAreNotWebOrStoreAddressesAreRefused) {
  // Two different reasons for refusal: the first link has a file scheme, the second is https but
  // contains a space.
  content.Write("scenes/MainMenu.json", MenuScene(R"(, "RateUsLink": "file:///etc/passwd",
      "MoreGamesLink": "https://example.com/a b")"));
  ASSERT_NE(Load("MainMenu"), nullptr);
  rt->Frame(0.1);
  auto* menu = engine::FindObjectOfType<MainMenu>();
  menu->RateUsWithLink();
  menu->MoreGamesWithLink();
  menu->Open_PrivacyPolicy();
  EXPECT_THAT(opened, IsEmpty());
  // One for each call above; the third comes from Open_PrivacyPolicy, which asks for an empty
  // address.
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 3);
}

TEST_F(Menu, WithoutTheAdServiceTheStoreButtonsSaySoAndOpenNothing) {
  content.Write("scenes/MainMenu.json", MenuScene());
  // Loaded directly, without LoadBoot, so there is no Ads object for Rate_Us to go through.
  ASSERT_NE(Load("MainMenu"), nullptr);
  rt->Frame(0.1);
  engine::FindObjectOfType<MainMenu>()->Rate_Us();
  EXPECT_TRUE(log.Contains("MainMenu: no ad service (Ads) is running, so cannot open the rating page"));
  EXPECT_THAT(opened, IsEmpty());
}

TEST_F(Menu, PressButtonPlaysTheClickOnceOnItsOwnSourceAndOnlyWhenThereIsOne) {
  // Three menus for the three cases: Menu has both a sound and a source, Silent has a source but
  // no sound, and Bare has a sound but no source.
  content.Write("scenes/MainMenu.json", MenuScene("", R"(
    { "id": "silent", "name": "Silent", "components": [ { "type": "MainMenu" }, { "type": "engine::AudioSource" } ] },
    { "id": "bare", "name": "Bare", "components": [ { "type": "MainMenu", "ButtonSound": "clip:Click" } ] })"));
  ASSERT_NE(Load("MainMenu"), nullptr);
  rt->Frame(0.02);
  auto* source = GameObject::Find("Menu")->GetComponent<engine::AudioSource>();
  EXPECT_FALSE(source->IsPlaying());
  GameObject::Find("Menu")->GetComponent<MainMenu>()->PressButton();
  EXPECT_TRUE(source->IsPlaying());
  // Five frames of 0.02 s. The short step lets the test see the click playing first; one normal
  // 0.1 s frame is already longer than the whole sound.
  Run(0.1, 0.02);  // the click lasts 0.05 s
  EXPECT_FALSE(source->IsPlaying());

  GameObject::Find("Silent")->GetComponent<MainMenu>()->PressButton();
  EXPECT_FALSE(GameObject::Find("Silent")->GetComponent<engine::AudioSource>()->IsPlaying());
  // Cleared so that the message found below can come from nothing but Bare's press.
  log.Clear();
  GameObject::Find("Bare")->GetComponent<MainMenu>()->PressButton();
  EXPECT_TRUE(log.Contains("'Bare' has a ButtonSound but no AudioSource to play it on"));
}

TEST_F(Menu, GoogleAnalyticWritesTheMessageToTheLog) {
  content.Write("scenes/MainMenu.json", MenuScene());
  ASSERT_NE(Load("MainMenu"), nullptr);
  // Drops what loading the scene logged, since the check below expects exactly one info line.
  log.Clear();
  engine::FindObjectOfType<MainMenu>()->GoogleAnalytic("Menu Opened");
  EXPECT_THAT(InfoLines(), ElementsAre("Menu Opened"));
}

// Supplies three small pictures and a way to open the screen repeatedly. They are written in the
// constructor so that they exist before a test loads a scene that names them.
class RandomBackground : public FrontendTest {
 protected:
  RandomBackground() {
    for (const char* name : {"A", "B", "C"})
      content.Write(std::string("sprites/") + name + ".json", R"({ "size": [8, 8] })");
  }
  /// The picture names shown over `count` openings of the screen.
  std::vector<std::string> Openings(GameObject* screen, int count) {
    // RandomBG picks its picture when the object is activated, so the sprite is read straight
    // after SetActive with no frame between. Hiding the screen again makes the next pass a new
    // opening.
    std::vector<std::string> shown;
    for (int i = 0; i < count; ++i) {
      screen->SetActive(true);
      const auto& sprite = screen->GetComponent<engine::Image>()->sprite;
      shown.push_back(sprite ? sprite->Path() : "(none)");
      screen->SetActive(false);
    }
    return shown;
  }
};

TEST_F(RandomBackground, EachOpeningDrawsOneOfTheListedPicturesRepeatablyBySeed) {
  content.Write("scenes/Loading.json", R"({ "objects": [ { "id": "s", "name": "Screen", "active": false, "components": [
      { "type": "engine::Image" }, { "type": "RandomBG", "LoadingBgs": ["sprite:A", "sprite:B", "sprite:C"] } ] } ] })");
  ASSERT_NE(Load("Loading"), nullptr);
  // The true argument includes inactive objects; the screen starts hidden and would not be found
  // otherwise.
  GameObject* screen = engine::FindObjectOfType<RandomBG>(true)->GetGameObject();
  engine::Random::InitState(5);
  // If the draws are even, 30 of them miss one of three pictures about once in 60,000 runs, and
  // the fixed seed makes the outcome the same on each run.
  const std::vector<std::string> first = Openings(screen, 30);
  for (const char* name : {"A", "B", "C"}) EXPECT_THAT(first, ::testing::Contains(name)) << name;
  EXPECT_THAT(first, ::testing::Each(::testing::AnyOf("A", "B", "C")));
  // The same seed restarts the same sequence, so the second 30 openings must match the first one
  // by one.
  engine::Random::InitState(5);
  EXPECT_EQ(Openings(screen, 30), first);
}

TEST_F(RandomBackground, AnEmptyListKeepsThePictureAndAMissingImageIsReported) {
  content.Write("scenes/Loading.json", R"({ "objects": [
      { "id": "s", "name": "Screen", "active": false, "components": [
          { "type": "engine::Image", "sprite": "sprite:B" }, { "type": "RandomBG" } ] },
      { "id": "n", "name": "NoImage", "active": false, "components": [ { "type": "RandomBG", "LoadingBgs": ["sprite:A"] } ] } ] })");
  ASSERT_NE(Load("Loading"), nullptr);
  std::vector<GameObject*> screens;
  // The checks below rely on the scene's order: index 0 is Screen, index 1 is NoImage.
  for (RandomBG* bg : engine::FindObjectsOfType<RandomBG>(true)) screens.push_back(bg->GetGameObject());
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_THAT(Openings(screens[0], 2), ElementsAre("B", "B"));
  EXPECT_TRUE(log.Contains("RandomBG 'Screen': LoadingBgs is empty; the picture stays as it is"));
  // Activated directly rather than through Openings, which reads the Image component that this
  // object lacks.
  screens[1]->SetActive(true);
  EXPECT_TRUE(log.Contains("RandomBG 'NoImage': the object has no Image to show a loading picture on"));
}

// The type is spliced into the scene data as the component's name and also names the test; scene
// is what that component is expected to load.
struct LoaderCase {
  const char* type;
  const char* scene;
};

class OneLineLoader : public FrontendTest, public ::testing::WithParamInterface<LoaderCase> {
 protected:
  void LoadMenuWithLoader() {
    content.Write("scenes/Menu.json", std::string(R"({ "objects": [ { "id": "b", "name": "Loader", "components": [ { "type": ")") +
                                          GetParam().type + R"(" } ] } ] })");
    ASSERT_NE(Load("Menu"), nullptr);
  }
  // Tries both loader types. The scene holds just the one under test, so the other lookup gives
  // null and is skipped.
  static void Press() {
    if (auto* a = engine::FindObjectOfType<LoadScene>()) a->LoadSceneGame();
    if (auto* b = engine::FindObjectOfType<LoadSceneGameplay>()) b->LoadSceneGame();
  }
};

TEST_P(OneLineLoader, LoadsItsSceneAtTheEndOfTheFrame) {
  content.Write(std::string("scenes/") + GetParam().scene + ".json", "{ \"objects\": [] }");
  LoadMenuWithLoader();
  Press();
  // Still the old scene straight after the press: the load is put off to the end of the frame.
  EXPECT_EQ(ActiveScene(), "Menu");
  rt->Frame(0.02);
  EXPECT_EQ(ActiveScene(), GetParam().scene);
}

TEST_P(OneLineLoader, AMissingSceneIsReportedAndTheCurrentOneStays) {
  // The fixture's constructor writes Gameplay.json, so it has to go for that case. For Gameplayold
  // there is no file, and remove then returns false without throwing.
  std::filesystem::remove(content.Root() / "scenes" / (std::string(GetParam().scene) + ".json"));
  LoadMenuWithLoader();
  Press();
  rt->Frame(0.02);
  EXPECT_EQ(ActiveScene(), "Menu");
  EXPECT_TRUE(log.Contains("scene '" + std::string(GetParam().scene) + "' was not loaded"));
}

INSTANTIATE_TEST_SUITE_P(Loaders, OneLineLoader,
                         ::testing::Values(LoaderCase{"LoadScene", "Gameplayold"}, LoaderCase{"LoadSceneGameplay", "Gameplay"}),
                         [](const ::testing::TestParamInfo<LoaderCase>& info) { return std::string(info.param.type); });

}  // namespace
