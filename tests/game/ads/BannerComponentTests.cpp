// The screen components that tie banners to screens, and the ad test panel.

#include "AdsTest.h"

#include "engine/core/Time.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/Admob_Banner.h"
#include "game/ads/Demo.h"
#include "game/ads/HideBanner.h"
#include "game/ads/NativeAds.h"
#include "game/ads/NativeAds_Controller.h"

using namespace engine;
using adstest::AdsTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The tests open and close small screens by switching their objects on and off, and read the
// result from the list of banners the network has visible. The last test drives the ad test panel
// through its dropdowns, calling its handlers directly. Banner loads take 0.5 s, so a banner is
// expected only after that many frames, while hiding is checked at once.
class BannerComponentTest : public AdsTest {
 protected:
  /// An inactive screen carrying T; activate it to open the screen.
  template <class T>
  GameObject* Screen() {
    GameObject* go = GameObject::Create(std::string("Screen"));
    // The object is switched off before the component is added, so the component is not enabled
    // until the test opens the screen.
    go->SetActive(false);
    go->AddComponent<T>();
    return go;
  }
  std::vector<AdSize> Visible() const {
    std::vector<AdSize> out;
    for (const auto& b : network->VisibleBanners()) out.push_back(b.size);
    return out;
  }
};

TEST_F(BannerComponentTest, AScreenWithTheTopBannerShowsItWhileOpenAndOneWithoutHidesIt) {
  StartAds();
  GameObject* withBanner = Screen<Admob_Banner>();
  GameObject* without = Screen<::HideBanner>();
  withBanner->SetActive(true);
  Run(0.5);
  EXPECT_THAT(Visible(), ElementsAre(AdSize::Banner));
  // No frame runs between opening this screen and the check, so the hiding must happen during the
  // activation itself.
  without->SetActive(true);
  EXPECT_THAT(Visible(), IsEmpty());
  without->SetActive(false);
  // The banner is asked for again directly, so that closing its screen has something to take away.
  adapter->ShowBanner();
  withBanner->SetActive(false);
  EXPECT_THAT(Visible(), IsEmpty());
}

TEST_F(BannerComponentTest, ANativeAdsScreenSwapsTheTopBannerForTheLargeOneFiveSecondsOfRealTimeLater) {
  StartAds();
  ads->ShowTopBanner();
  Run(0.5);
  GameObject* screen = Screen<NativeAds>();
  // With the game's time stopped, the large banner can arrive only if the wait counts real time.
  Time::SetTimeScale(0);
  screen->SetActive(true);
  EXPECT_THAT(Visible(), IsEmpty());
  Run(4.9);
  EXPECT_THAT(Visible(), IsEmpty());
  // Six frames: the first reaches 5.0 s and triggers the request, the other five cover the 0.5 s
  // load.
  Run(0.6);  // the call at 5 s, then the banner's load
  EXPECT_THAT(Visible(), ElementsAre(AdSize::MediumRectangle));
  // Closing the screen swaps back: the large banner goes and the top banner returns.
  screen->SetActive(false);
  Run(0.5);
  EXPECT_THAT(Visible(), ElementsAre(AdSize::Banner));
  Time::SetTimeScale(1);
}

TEST_F(BannerComponentTest, AScreenClosedWithinFiveSecondsShowsNoLargeBanner) {
  StartAds();
  // Both ways of closing must cancel the pending banner, since a component can be disabled while
  // its object stays active.
  const struct {
    const char* name;
    bool disableComponentOnly;
  } closings[] = {{"object deactivated", false}, {"component disabled", true}};
  for (const auto& c : closings) {
    SCOPED_TRACE(c.name);
    GameObject* controller = Screen<NativeAds_Controller>();
    GameObject* native = Screen<NativeAds>();
    controller->SetActive(true);
    native->SetActive(true);
    Run(4);
    if (c.disableComponentOnly) {
      controller->GetComponent<NativeAds_Controller>()->SetEnabled(false);
      native->GetComponent<NativeAds>()->SetEnabled(false);
    } else {
      controller->SetActive(false);
      native->SetActive(false);
    }
    // This takes the total to 7 s after opening, well past the 5 s at which an uncancelled wait
    // would show the banner.
    Run(3);
    // Only the large size is ruled out, because closing a screen may bring the top banner back.
    for (const auto& b : network->VisibleBanners()) EXPECT_NE(b.size, AdSize::MediumRectangle);
  }
}

TEST_F(BannerComponentTest, TheTestPanelTriggersEachAdAndLinkByTheChosenIndex) {
  StartAds(APKFor::Amazon);
  // The panel is staged so that its references to the lists and the label are in place before it
  // goes live.
  GameObject* panel = rt->CreateStaged("Demo", nullptr);
  Demo* demo = panel->AddComponent<Demo>();
  auto list = [&](const char* name) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    return go->AddComponent<Dropdown>();
  };
  Dropdown* individual = list("Individual");
  Dropdown* banners = list("Banners");
  Dropdown* devops = list("DevOps");
  Dropdown* rewarded = list("Rewarded");
  // Five options make the indices 0 to 4 selectable, which covers the ones used below.
  for (Dropdown* d : {individual, banners, devops, rewarded}) d->options = {"-", "a", "b", "c", "d"};
  demo->IndividualDropDown = individual;
  demo->BannerDropDown = banners;
  demo->DevOpsDropDown = devops;
  demo->RewardedvideoDropDown = rewarded;
  GameObject* nameObject = GameObject::Create("BuildName");
  nameObject->AddComponent<RectTransform>();
  demo->BuildName = nameObject->AddComponent<Text>();
  rt->GoLive({panel});
  Frame();
  EXPECT_EQ(demo->BuildName->text, "Amazon");

  const struct {
    Dropdown* list;
    // A pointer to the handler lets one table cover several dropdowns.
    void (Demo::*handler)();
    int index;
    std::optional<AdKind> shown;
  } ads[] = {
      {individual, &Demo::DropDownForIndividualAds, 1, AdKind::Interstitial},
      {individual, &Demo::DropDownForIndividualAds, 2, AdKind::Rewarded},
      {individual, &Demo::DropDownForIndividualAds, 4, AdKind::RewardedInterstitial},
      {rewarded, &Demo::DropDownForRewardedvideos, 3, AdKind::Rewarded},
      {rewarded, &Demo::DropDownForRewardedvideos, 2, std::nullopt},
      {devops, &Demo::DropDownForFernwick, 1, std::nullopt},  // ShowAds: an Amazon build shows none
  };
  for (const auto& c : ads) {
    // The index is set without notifying, so the handler runs once, through the explicit call
    // below.
    c.list->SetValueWithoutNotify(c.index);
    (demo->*c.handler)();
    EXPECT_EQ(Shown(), c.shown) << c.index;
    // The ad closes itself after 3 s, and the extra second lets the next one load before the
    // following case.
    Run(3.1);
    Run(1);
  }

  banners->SetValueWithoutNotify(2);
  demo->DropDownForBanners();
  banners->SetValueWithoutNotify(3);
  demo->DropDownForBanners();
  Run(0.5);
  EXPECT_THAT(Visible(), ElementsAre(AdSize::SmartBanner, AdSize::MediumRectangle));
  // Index 0 clears both banners that indices 2 and 3 put up.
  banners->SetValueWithoutNotify(0);
  demo->DropDownForBanners();
  EXPECT_THAT(Visible(), IsEmpty());

  const std::string page = AdNetworkSettings{}.links.amazonPrefix + Application::Identifier();
  // Addresses opened earlier are dropped, so the list holds just the two requests made next.
  opened.clear();
  devops->SetValueWithoutNotify(2);
  demo->DropDownForFernwick();
  devops->SetValueWithoutNotify(3);
  demo->DropDownForFernwick();
  EXPECT_THAT(opened, ElementsAre(page, page));
  while (network->RateUsShown()) network->AnswerRateUs(RateUsState::Remind);
  // The popup that comes by itself after the start has long been due, so any that is up was
  // answered first. The one seen below therefore comes from index 4.
  devops->SetValueWithoutNotify(4);
  demo->DropDownForFernwick();
  EXPECT_TRUE(network->RateUsShown());
}

}  // namespace
