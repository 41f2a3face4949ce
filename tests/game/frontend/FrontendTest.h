#pragma once
// The front end's unit fixture: the game's types and subsystems (see FrameTestSupport.h), a quick
// simulated ad network, a recording address opener, and builders for small boot, menu and level-selection
// scenes in the throw-away content folder. Frames are 0.1 s unless a test says otherwise.

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/audio/AudioListener.h"
#include "engine/services/AdNetwork.h"
#include "engine/ui/Screen.h"
#include "game/ads/AdIds.h"
#include "game/ads/AdmobScript.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace fronttest {

inline engine::AdNetworkSettings QuickAds() {
  engine::AdNetworkSettings s;
  for (auto kind : {engine::AdKind::Banner, engine::AdKind::Interstitial, engine::AdKind::Rewarded,
                    engine::AdKind::RewardedInterstitial, engine::AdKind::AppOpen})
    s.Kind(kind).loadDelay = 0.2;
  s.initDelay = 0.1;
  s.autoCloseSeconds = 3;
  s.rateUs.answerAfterSeconds = 1;
  return s;
}

/// The scene table of the tests: level 1 plays in "Yard", every other level in "Gameplay".
inline std::string SceneTable(int levels = 10) {
  std::string rows;
  for (int i = 0; i < levels; ++i)
    rows += std::string(i ? ", " : "") + R"({ "Index": )" + std::to_string(i) + R"(, "SceneName": ")" +
            (i == 1 ? "Yard" : "Gameplay") + R"(" })";
  return R"({ "id": "table", "name": "Table", "components": [ { "type": "SceneDataHandler", "scenesData": [ )" + rows +
         " ] } ] }";
}

inline std::string Music() {
  return R"({ "id": "music", "name": "Music", "tag": "BGM", "components": [
      { "type": "engine::AudioSource", "clip": "clip:Tune", "loop": true }, { "type": "BGM" } ] })";
}

inline std::string AdObjects() {
  return R"({ "id": "ads", "name": "AdManager", "components": [ { "type": "AdmobScript" }, { "type": "Ads" } ] })";
}

/// A level selection with `levels` buttons on pages of four; `locks` and `offers` lists may be shorter
/// than the buttons (-1: one per level).
inline std::string LevelSelectionScene(int levels = 10, int locks = -1, int offers = -1, int pageCount = -1) {
  if (locks < 0) locks = levels;
  if (offers < 0) offers = levels;
  if (pageCount < 0) pageCount = (levels + 3) / 4;
  auto list = [](const std::string& prefix, int n, const std::string& suffix = "") {
    std::string out;
    for (int i = 0; i < n; ++i) out += std::string(i ? ", " : "") + "\"#" + prefix + std::to_string(i) + suffix + "\"";
    return "[" + out + "]";
  };
  std::string pages;
  for (int p = 0; p < pageCount; ++p) {
    std::string buttons;
    for (int i = p * 4; i < levels && i < p * 4 + 4; ++i) {
      const std::string n = std::to_string(i);
      buttons += std::string(buttons.empty() ? "" : ", ") + R"({ "id": "level)" + n + R"(", "name": "Level)" + n +
                 R"(", "components": [ { "type": "engine::Button", "interactable": false } ], "children": [
            { "id": "lock)" + n + R"(", "name": "Lock)" + n + R"(" },
            { "id": "video)" + n + R"(", "name": "Video)" + n + R"(", "active": false } ] })";
    }
    pages += std::string(p ? ", " : "") + R"({ "id": "page)" + std::to_string(p) + R"(", "name": "Page)" +
             std::to_string(p) + R"(", "active": )" + (p == 0 ? "true" : "false") + R"(, "children": [ )" + buttons +
             " ] }";
  }
  return R"({ "objects": [
    { "id": "selection", "name": "Selection", "components": [
        { "type": "LevelSelection", "loading": "#loading", "loadingSlider": "#bar:engine::Image",
          "levels": )" + list("level", levels, ":engine::Button") + R"(, "levelslist": )" + list("page", pageCount) + R"(,
          "popuPanel": "#popup", "lockbuttonclicked": )" + list("video", offers) + R"(, "lockSprites": )" +
         list("lock", locks) + R"(, "ButtonSound": "clip:Click" },
        { "type": "engine::AudioSource", "playOnAwake": false } ] },
    { "id": "loading", "name": "Loading", "active": false, "children": [
        { "id": "bar", "name": "Bar", "components": [ { "type": "engine::Image", "imageType": "Filled", "fillAmount": 0 } ] } ] },
    { "id": "popup", "name": "Popup", "active": false },
    )" + pages + " ] }";
}

class FrontendTest : public gametest::GameTest {
 protected:
  FrontendTest() {
    engine::Application::Reset();
    engine::Application::SetOpener([this](const std::string& address) {
      opened.push_back(address);
      return true;
    });
    engine::Screen::SetSize(1280, 720);
    network = &engine::AdNetwork::Install(*rt, QuickAds());
    AdIds::Reload();
    content.Write("sounds/Tune.json", R"({ "waveform": "sine", "frequency": 440, "duration": 1 })");
    content.Write("sounds/Click.json", R"({ "waveform": "square", "frequency": 900, "duration": 0.05 })");
    content.Write("scenes/Gameplay.json", R"({ "objects": [ { "id": "g", "name": "GameplayMarker" } ] })");
    // Big enough that a load at two objects a frame shows its bar moving.
    std::string yard = R"({ "id": "y", "name": "YardMarker" })";
    for (int i = 0; i < 11; ++i) yard += R"(, { "id": "t)" + std::to_string(i) + R"(", "name": "Tree" })";
    content.Write("scenes/Yard.json", "{ \"objects\": [" + yard + "] }");
  }
  ~FrontendTest() override {
    rt.reset();
    AdmobScript::rewardedAd.reset();  // a static handle: it would carry into the next test
    engine::Application::Reset();
    engine::AudioListener::volume = 1;
  }

  /// Writes and loads a boot scene holding the table, the ad objects and the music, plus `extra` objects.
  void LoadBoot(const std::string& extra = "") {
    content.Write("scenes/Boot.json", "{ \"objects\": [" + SceneTable() + ", " + AdObjects() + ", " + Music() +
                                          (extra.empty() ? "" : ", " + extra) + "] }");
    ASSERT_NE(Load("Boot"), nullptr);
  }
  void Run(double seconds, double dt = 0.1) {
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5); i < n; ++i) rt->Frame(dt);
  }
  /// Frames until the active scene changes (at most 60); the new active scene's name.
  std::string RunLoad(double dt = 0.02) {
    // By handle: the new scene may be allocated where the one it replaced was.
    const int before = engine::SceneManager::GetActiveScene()->Handle();
    for (int i = 0; i < 60; ++i) {
      rt->Frame(dt);
      if (engine::SceneManager::GetActiveScene()->Handle() != before) return engine::SceneManager::GetActiveScene()->Name();
    }
    return "(no load)";
  }
  std::string ActiveScene() const { return engine::SceneManager::GetActiveScene()->Name(); }

  engine::AdNetwork* network = nullptr;
  std::vector<std::string> opened;
};

}  // namespace fronttest
