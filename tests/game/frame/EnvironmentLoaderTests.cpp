// The environment loader: the additive load behind its progress display, then the activity of the
// stored level and the environment's cutscene canvas handed to the interface.

#include "tests/game/frame/LevelScenes.h"

#include <cmath>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frame/ActivityManager.h"
#include "game/frame/EnvironmentSceneLoadManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/UIManager.h"

using namespace gametest;
using ::testing::ElementsAre;
using Tavik::EnvironmentSceneLoadManager;

namespace {

class EnvironmentLoad : public GameTest {
 protected:
  void WriteScenes() {
    const std::string loader = R"(,
      { "id": "loader", "name": "Loader", "components": [ { "type": "Tavik::EnvironmentSceneLoadManager",
          "sceneName": ["Classroom", "Garden"], "Loading": "#envLoading", "LoadingSlider": "#envBar",
          "LoadingText": "#envText" } ] },
      { "id": "envLoading", "name": "EnvLoading", "active": false, "children": [
          { "id": "envBar", "name": "EnvBar", "components": [ { "type": "engine::Slider" } ] },
          { "id": "envText", "name": "EnvText", "components": [ { "type": "engine::Text" } ] } ] })";
    content.Write("scenes/Gameplay.json", "{ \"objects\": [" + GameplayInterface() + loader + "] }");
    // The environment's lists call a probe of its own: references stay inside their scene file.
    content.Write("scenes/Classroom.json", "{ \"objects\": [" + Environment(false) +
                                               R"(, { "id": "log", "name": "EnvLog", "components": [ { "type": "oaktest::Probe" } ] } ] })");
    content.Write("scenes/Garden.json", R"({ "objects": [ { "id": "g", "name": "GardenMarker" } ] })");
  }
  /// Frames until the loader's load is done; the texts the percentage label showed on the way.
  std::vector<std::string> RunLoad() {
    std::vector<std::string> texts;
    for (int i = 0; i < 60; ++i) {
      rt->Frame(0.02);
      EnvironmentSceneLoadManager* loader = EnvironmentSceneLoadManager::Instance();
      auto* text = engine::GameObject::Find("EnvText");
      if (text && (texts.empty() || texts.back() != text->GetComponent<engine::Text>()->text))
        texts.push_back(text->GetComponent<engine::Text>()->text);
      if (loader && loader->operation && loader->operation->IsDone()) {
        rt->Frame(0.02);  // the routine sees the load done in the next frame
        return texts;
      }
    }
    ADD_FAILURE() << "the environment never finished loading";
    return texts;
  }
};

TEST_F(EnvironmentLoad, LoadsTheFirstEnvironmentOnTopAndStartsTheStoredLevel) {
  engine::Prefs::SetInt("Activity", 2);
  WriteScenes();
  ASSERT_NE(Load("Gameplay"), nullptr);
  engine::Time::SetTimeScale(0.25f);
  const std::vector<std::string> texts = RunLoad();

  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  ASSERT_NE(engine::SceneManager::GetSceneByName("Classroom"), nullptr);
  EXPECT_NE(engine::SceneManager::GetSceneByName("Gameplay"), nullptr);  // additive: the gameplay scene stays
  EXPECT_EQ(engine::GameObject::Find("EnvLoading"), nullptr);
  ASSERT_NE(Tavik::ActivityManager::Instance(), nullptr);
  EXPECT_EQ(Tavik::ActivityManager::Instance()->currentActivity->GetName(), "Duel");
  EXPECT_EQ(Tavik::UIManager::Instance()->TimelineCanvas->GetName(), "EnvCanvas");

  // The label counted up in whole percent while loading; its last value is the frame before completion.
  ASSERT_GE(texts.size(), 3u);
  for (const std::string& t : texts) EXPECT_THAT(t, ::testing::MatchesRegex("[0-9]+%"));
  EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return std::stoi(a) < std::stoi(b);
  }));
}

TEST_F(EnvironmentLoad, ProgressShowsOverNineTenthsOnTheBarAndAsAPercentage) {
  WriteScenes();
  ASSERT_NE(Load("Gameplay"), nullptr);
  rt->Frame(0.02);  // starts the load
  EnvironmentSceneLoadManager* loader = EnvironmentSceneLoadManager::Instance();
  auto* bar = engine::GameObject::Find("EnvBar")->GetComponent<engine::Slider>();
  auto* text = engine::GameObject::Find("EnvText")->GetComponent<engine::Text>();
  for (float before = loader->operation->Progress(); !loader->operation->IsDone();) {
    rt->Frame(0.02);
    if (loader->operation->IsDone()) break;  // the frame of completion writes nothing
    const float x = std::min(1.0f, before / 0.9f);
    EXPECT_NEAR(bar->value, x, 1e-6f);
    EXPECT_EQ(text->text, std::to_string(std::lround(x * 100)) + "%");
    before = loader->operation->Progress();
  }
}

TEST_F(EnvironmentLoad, TheStoredIndexPicksTheEnvironmentAndABadOneIsReported) {
  WriteScenes();
  engine::Prefs::SetInt("EnironmentIndex", 1);
  ASSERT_NE(Load("Gameplay"), nullptr);
  RunLoad();
  EXPECT_NE(engine::GameObject::Find("GardenMarker"), nullptr);
  // That environment has no activities: reported, and nothing else happens.
  EXPECT_TRUE(log.Contains("EnvironmentSceneLoadManager 'Loader': the environment has no ActivityManager"));

  engine::Prefs::SetInt("EnironmentIndex", 5);
  ASSERT_NE(Load("Gameplay"), nullptr);
  rt->Frame(0.02);
  EXPECT_TRUE(log.Contains("EnvironmentSceneLoadManager 'Loader': no environment scene at index 5 (sceneName has 2)"));
  EXPECT_EQ(EnvironmentSceneLoadManager::Instance()->operation, nullptr);
}

TEST_F(EnvironmentLoad, AnotherLoadRunsTheSameStepsAndSwitchesTheActivityOnAgain) {
  WriteScenes();
  ASSERT_NE(Load("Gameplay"), nullptr);
  RunLoad();
  EXPECT_EQ(log.Count("Pop Quiz Activity Start"), 1);
  EnvironmentSceneLoadManager::Instance()->LoadScene("Garden");
  RunLoad();
  EXPECT_EQ(log.Count("Pop Quiz Activity Start"), 2);
  EXPECT_NE(engine::GameObject::Find("GardenMarker"), nullptr);
}

}  // namespace
