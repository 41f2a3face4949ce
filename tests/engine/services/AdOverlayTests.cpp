// What the simulated network puts on screen: objects at fixed paths, above the game, answering interface
// taps and the autoplay driver's object taps.

#include <gmock/gmock.h>

#include "AdNetworkTest.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/services/InterstitialAd.h"
#include "engine/services/RateUsPopup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using adtest::AdNetworkTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Supplies the ad unit names for the tests. They match the installed network's, as QuickSettings
// changes timings and leaves the units alone.
const AdNetworkSettings kDefaults;

class AdOverlayTest : public AdNetworkTest {
 protected:
  // Replaces the 3 s from QuickSettings; the tests here close their ads by tapping.
  AdOverlayTest() { network->Settings().autoCloseSeconds = 0; }

  // Splits "AdNetwork/Overlay/Banner1" into the root's name, "AdNetwork", and the rest, which is
  // searched for below that root. A path without a slash names a root. The result is null when
  // nothing matches, which the tests use to show that an object is gone.
  GameObject* At(const std::string& path) {
    const std::size_t slash = path.find('/');
    for (GameObject* root : rt->PersistentScene()->RootObjects())
      if (root->GetName() == path.substr(0, slash)) {
        if (slash == std::string::npos) return root;
        if (Transform* t = root->GetTransform()->Find(path.substr(slash + 1))) return t->GetGameObject();
      }
    return nullptr;
  }
  // Press and release are both queued before the frame, so a single frame handles the whole tap.
  // What the tap causes may be announced a frame later, hence the extra Frame calls in the tests.
  void Tap(Vec2 p) {
    Input::PointerDown(p);
    Input::PointerUp(p);
    Frame();
  }
  /// What the autoplay driver does to an object it taps when no interface tapper is installed.
  void ObjectTap(GameObject* go) {
    // Two passes, so that all behaviours have seen the press before the first one sees the
    // release.
    for (auto* b : go->GetComponents<Behaviour>()) b->OnMouseDown();
    for (auto* b : go->GetComponents<Behaviour>()) b->OnMouseUp();
  }
  std::shared_ptr<InterstitialAd> ShowInterstitial() {
    std::shared_ptr<InterstitialAd> ad;
    // The callback writes to a local by reference, so it has to run before this function returns.
    // Run(0.5) covers the load delay from QuickSettings.
    InterstitialAd::Load(kDefaults.units.interstitial, {}, [&](auto a, auto) { ad = a; });
    Run(0.5);
    Watch(*ad, "ad");
    ad->Show();
    Frame();
    // Throws away the notices of the opening, so that the tests start from an empty list.
    TakeEvents();
    return ad;
  }
};

TEST_F(AdOverlayTest, AShownAdCoversTheGameAndClosesByATapOnClose) {
  // A game button under the whole screen.
  GameObject* gameCanvas = GameObject::Create("Game");
  gameCanvas->AddComponent<RectTransform>();
  gameCanvas->AddComponent<Canvas>()->sortingOrder = 100;
  GameObject* play = GameObject::Create("Play");
  play->GetTransform()->SetParent(gameCanvas->GetTransform(), false);
  // Anchors at opposite corners with no extra size stretch the button over its whole parent. Any
  // tap that got past the ad would therefore hit it.
  auto* rect = play->AddComponent<RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
  play->AddComponent<Image>();
  // Game clicks go into the same list as the ad's notices, so one ElementsAre check also proves
  // that the game received nothing.
  play->AddComponent<Button>()->onClick.AddListener([this] { events.push_back("game.click"); });

  EXPECT_EQ(At("AdNetwork/Overlay/FullScreenAd"), nullptr);
  auto ad = ShowInterstitial();
  ASSERT_NE(At("AdNetwork/Overlay/FullScreenAd"), nullptr);
  ASSERT_NE(At("AdNetwork/Overlay/FullScreenAd/Close"), nullptr);

  // The point is kept as a value because the Close object is gone once the ad has closed.
  const Vec2 close = At("AdNetwork/Overlay/FullScreenAd/Close")->GetComponent<Image>()->ScreenRect().Center();
  Tap({640, 200});  // the ad itself
  Tap(close);       // too early: refused
  Frame();
  EXPECT_THAT(TakeEvents(), ElementsAre("ad.click"));
  // Takes the ad past the 1 s of closableAfterSeconds, so the same tap that was refused above is
  // now accepted.
  Run(1);
  Tap(close);
  Frame();
  EXPECT_THAT(TakeEvents(), ElementsAre("ad.closed"));
  EXPECT_EQ(At("AdNetwork/Overlay/FullScreenAd"), nullptr);
  // The same point as the first tap, which then reached the ad, now reaches the game.
  Tap({640, 200});
  EXPECT_THAT(TakeEvents(), ElementsAre("game.click"));
}

// Here the objects get mouse calls directly, with no pointer position involved, so the overlay's
// buttons must answer those as well as taps found by location.
TEST_F(AdOverlayTest, AutoplayObjectTapsAnswerTheOverlayButtons) {
  ShowInterstitial();
  // Waits out the time during which Close refuses, which holds for this kind of tap too.
  Run(1);
  ObjectTap(At("AdNetwork/Overlay/FullScreenAd/Close"));
  Frame();
  EXPECT_THAT(TakeEvents(), ElementsAre("ad.closed"));

  std::vector<RateUsState> answers;
  RateUsPopup::AddCompletionListener([&](RateUsState s) { answers.push_back(s); });
  RateUsPopup popup("Like this game?", "Please rate");
  popup.Show();
  Frame();
  ASSERT_NE(At("AdNetwork/Overlay/RateUs/Remind"), nullptr);
  ObjectTap(At("AdNetwork/Overlay/RateUs/Remind"));
  Frame();
  EXPECT_THAT(answers, ElementsAre(RateUsState::Remind));
  EXPECT_EQ(At("AdNetwork/Overlay/RateUs"), nullptr);
}

// One banner is placed by a named position and the other by coordinates, so both ways of placing
// are compared with the network's own rectangles. Run(0.6) is the 0.5 s load delay and one frame
// more.
TEST_F(AdOverlayTest, VisibleBannersAreDrawnWhereTheNetworkPutsThem) {
  auto top = std::make_shared<BannerView>(kDefaults.units.banner, AdSize::Banner, AdPosition::Top);
  auto rectangle = std::make_shared<BannerView>(kDefaults.units.banner, AdSize::MediumRectangle, 5, 55);
  top->LoadAd({});
  rectangle->LoadAd({});
  Run(0.6);
  const auto banners = network->VisibleBanners();
  ASSERT_EQ(banners.size(), 2u);
  for (const auto& b : banners) {
    // Object names end in the banner's id, so two banners from the same ad unit remain distinct.
    GameObject* go = At("AdNetwork/Overlay/Banner" + std::to_string(b.id));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<Image>()->ScreenRect(), b.screenRect);
  }
  // Hiding takes away the banner's object by the next frame and must leave the other banner in
  // place.
  top->Hide();
  Frame();
  EXPECT_EQ(At("AdNetwork/Overlay/Banner" + std::to_string(top->Id())), nullptr);
  EXPECT_NE(At("AdNetwork/Overlay/Banner" + std::to_string(rectangle->Id())), nullptr);
}

}  // namespace
