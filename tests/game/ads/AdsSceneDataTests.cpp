// The ad objects as the boot scene's data makes them: fields by name, references, and their survival
// across a scene load that happens during a frame.

#include "AdsTest.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiTypes.h"
#include "game/ads/AdsTypes.h"
#include "game/ads/GDPRScript.h"
#include "tests/support/TestContent.h"

using namespace engine;
using adstest::AdsTest;

namespace {

// The ad objects are built here from scene data instead of by the fixture's helpers, which tests
// that type names, enum names and object references in the data resolve. The constructor registers
// the types and writes two scenes, and the test loads the first and then replaces it with the
// second while a loading prompt is still waiting.
class AdsSceneDataTest : public AdsTest {
 protected:
  AdsSceneDataTest() {
    auto& registry = reflect::Registry::Global();
    reflect::RegisterCoreTypes(registry);
    RegisterUiTypes(registry);
    game::RegisterAdsTypes(registry);
    Assets::Current();
    SceneManager::Current();
    // Enum fields are written by name, and "#loading" refers to the object with that id. The
    // loading object starts inactive so that the prompt has something to switch on.
    content.Write("scenes/Boot.json", R"({"objects": [
        {"id": "ads", "name": "AdManager", "components": [
          {"type": "AdmobScript"},
          {"type": "Ads", "apkFor": "Amazon", "defaultBannerType": "SmartBanner"},
          {"type": "GDPRScript"}]},
        {"id": "loading", "name": "Loading", "active": false},
        {"id": "prompt", "name": "Prompt", "components": [{"type": "AdloadingPrompt", "Loading": "#loading"}]}
      ]})");
    content.Write("scenes/Level.json", R"({"objects": [{"id": "floor", "name": "Floor"}]})");
  }
  oaktest::TempContent content;
};

TEST_F(AdsSceneDataTest, TheBootSceneMakesTheAdObjectsWhichOutliveItsReplacement) {
  std::vector<reflect::LoadError> errors;
  ASSERT_TRUE(SceneManager::Current().LoadNow("Boot", LoadSceneMode::Single, &errors));
  ASSERT_TRUE(errors.empty()) << errors[0].Format();
  Ads* shared = Ads::Calling.Get();
  ASSERT_TRUE(shared);
  EXPECT_TRUE(shared->AmazonBuild);
  // 2 is the stored form of SmartBanner, so the field from the data was set before the component
  // started.
  EXPECT_EQ(Prefs::GetInt("banner"), 2);
  Run(0.6);
  EXPECT_TRUE(AdmobScript::instance->interstitialAd);

  // An Amazon build ignores ShowAdsWithAdLoading, so the test uses the call that shows the
  // interstitial on request.
  shared->ShowInterstitialWithAdLoading();
  GameObject* loading = AdloadingPrompt::Instance->Loading.Get();
  ASSERT_TRUE(loading);
  EXPECT_TRUE(loading->ActiveSelf());
  SceneManager::LoadScene("Level");  // the prompt's scene goes while it waits
  // The prompt's 3 s end within these 31 frames, while the ad needs 3 s more to close itself, so
  // it is still up at the checks.
  Run(3.1);
  EXPECT_EQ(Ads::Calling.Get(), shared);
  EXPECT_TRUE(AdmobScript::instance);
  // The prompt went with its scene, yet the interstitial it was holding back must still appear
  // exactly once.
  EXPECT_FALSE(AdloadingPrompt::Instance);
  EXPECT_EQ(Count("Showing interstitial ad."), 1);
  EXPECT_EQ(Shown(), AdKind::Interstitial);
}

}  // namespace
