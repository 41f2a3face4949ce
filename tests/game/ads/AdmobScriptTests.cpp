// The adapter's flows on the simulated network: the first loads, show and reload, the rewarded fallback,
// the app-open ad's rules, banners, and the log lines on their channels.

#include "AdsTest.h"

using namespace engine;
using adstest::AdsTest;
using ::testing::ElementsAre;

namespace {

// Plays the ad adapter against a simulated network whose fill, rewards and show failures are set
// by each test. Settings that affect the first loads are changed before StartAds, which triggers
// them. After that a test asks for an ad, runs time forward and checks what is on screen, which
// handles were replaced and what was logged. Timing matters throughout: a shown ad closes after 3
// s, a reload begins 1 s after a show, and a load needs a moment more.
class AdmobScriptTest : public AdsTest {};

TEST_F(AdmobScriptTest, StartInitialisesTheNetworkAndLoadsOneAdOfEachKind) {
  StartAds();
  EXPECT_TRUE(network->IsInitialized());
  EXPECT_TRUE(network->IOSAppPauseOnBackground());
  EXPECT_EQ(network->GetRequestConfiguration().tagForChildDirectedTreatment, ChildDirectedTreatment::Unspecified);
  EXPECT_THAT(network->GetRequestConfiguration().testDeviceIds, ElementsAre(RequestConfiguration::kEmulatorTestDevice));

  // Asserted, since the checks below dereference all four. The rewarded ad is a static member, so
  // it belongs to the class and not to this adapter.
  ASSERT_TRUE(adapter->interstitialAd);
  ASSERT_TRUE(AdmobScript::rewardedAd);
  ASSERT_TRUE(adapter->rewardedInterstitialAd);
  ASSERT_TRUE(adapter->appOpenAd);
  for (FullScreenAd* ad : std::initializer_list<FullScreenAd*>{adapter->interstitialAd.get(), AdmobScript::rewardedAd.get(),
                                                               adapter->rewardedInterstitialAd.get(),
                                                               adapter->appOpenAd.get()}) {
    EXPECT_TRUE(ad->CanShowAd());
    EXPECT_TRUE(ad->RequestKeywords().empty());  // full-screen ads go out with a plain request
  }
  const AdNetworkSettings defaults;
  EXPECT_EQ(adapter->interstitialAd->AdUnitId(), defaults.units.interstitial);
  EXPECT_EQ(AdmobScript::rewardedAd->AdUnitId(), defaults.units.rewarded);
  EXPECT_EQ(adapter->rewardedInterstitialAd->AdUnitId(), defaults.units.rewardedInterstitial);
  EXPECT_EQ(adapter->appOpenAd->AdUnitId(), defaults.units.appOpen);
  EXPECT_EQ(adapter->appOpenAd->Orientation(), AdOrientation::LandscapeLeft);
  EXPECT_TRUE(adapter->IsAppOpenAdAvailable());

  // Exact counts catch a second load as well as a missing one.
  EXPECT_EQ(Count("Loading the interstitial ad."), 1);
  EXPECT_EQ(Count("Loading the rewarded interstitial ad."), 1);
  EXPECT_EQ(Count("App Open ad loaded. Please background the app and return."), 1);
  EXPECT_EQ(CountStarting("Interstitial ad loaded with response : { ResponseId: "), 1);
  EXPECT_FALSE(Shown());  // no app-open ad at the first start
}

TEST_F(AdmobScriptTest, AShownInterstitialIsReloadedOneSecondAfterTheShow) {
  StartAds();
  // A copy of the handle, kept to tell the reloaded ad from this one after the adapter has
  // replaced it.
  const auto first = adapter->interstitialAd;
  EXPECT_TRUE(adapter->ShowInterstitialAd());
  EXPECT_TRUE(LoggedAs("Showing interstitial ad.", LogLevel::Info));
  EXPECT_EQ(Shown(), AdKind::Interstitial);
  // Stops just short of the 1 s delay, so the single frame after it must be the one that starts
  // the load.
  Run(0.9);
  EXPECT_EQ(Count("Loading the interstitial ad."), 1);
  Frame();
  EXPECT_EQ(Count("Loading the interstitial ad."), 2);
  Run(0.5);
  ASSERT_TRUE(adapter->interstitialAd);
  EXPECT_NE(adapter->interstitialAd, first);
  EXPECT_TRUE(adapter->interstitialAd->CanShowAd());
  Run(2);  // the first one closes while its successor waits
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(adapter->ShowInterstitialAd());
}

TEST_F(AdmobScriptTest, ShowingWithNothingLoadedReturnsFalseAndLoadsOneSecondLater) {
  // Set before StartAds so that the very first load finds no ad. It is restored before the show,
  // so the retry can succeed.
  network->Settings().interstitial.fill = 0;
  StartAds();
  EXPECT_TRUE(LoggedAs("interstitial failed : No fill.", LogLevel::Error));
  EXPECT_FALSE(adapter->interstitialAd);
  network->Settings().interstitial.fill = 1;
  EXPECT_FALSE(adapter->ShowInterstitialAd());
  EXPECT_TRUE(LoggedAs("Interstitial ad is not ready yet.", LogLevel::Error));
  Run(0.9);
  // Still one load: a failure is not retried by itself, and the next attempt comes from trying to
  // show.
  EXPECT_EQ(Count("Loading the interstitial ad."), 1);
  Frame();
  EXPECT_EQ(Count("Loading the interstitial ad."), 2);
  Run(0.5);
  EXPECT_TRUE(adapter->ShowInterstitialAd());
}

TEST_F(AdmobScriptTest, ARewardedAdLogsItsRewardAndIsReloaded) {
  network->Settings().reward = {"coins", 10};
  StartAds();
  const auto first = AdmobScript::rewardedAd;
  EXPECT_TRUE(adapter->ShowRewardedAd());
  EXPECT_EQ(Shown(), AdKind::Rewarded);
  // Long enough for the 1 s delay and the load, but the first ad is still open, so no reward may
  // be logged yet.
  Run(1.6);
  EXPECT_NE(AdmobScript::rewardedAd, first);
  ASSERT_TRUE(AdmobScript::rewardedAd);
  EXPECT_TRUE(AdmobScript::rewardedAd->CanShowAd());
  EXPECT_EQ(Count("Rewarded ad rewarded the user. Type: coins, amount: 10."), 0);
  Run(1.5);  // closes 3 s after the show
  // The reward arrives although the adapter already holds a newer ad, so the replaced ad's
  // callback must still work.
  EXPECT_EQ(Count("Rewarded ad rewarded the user. Type: coins, amount: 10."), 1);
}

TEST_F(AdmobScriptTest, RewardedFallsBackToALoadedRewardedInterstitialAndReloadsBoth) {
  network->Settings().rewarded.fill = 0;
  StartAds();
  EXPECT_FALSE(AdmobScript::rewardedAd);
  network->Settings().rewarded.fill = 1;
  // Returns true because the rewarded interstitial steps in, even though no rewarded ad is loaded.
  EXPECT_TRUE(adapter->ShowRewardedAd());
  EXPECT_EQ(Shown(), AdKind::RewardedInterstitial);
  Run(1);
  EXPECT_EQ(Count("Loading the rewarded interstitial ad."), 2);
  Run(0.5);
  EXPECT_TRUE(AdmobScript::rewardedAd);
  EXPECT_TRUE(adapter->rewardedInterstitialAd && adapter->rewardedInterstitialAd->CanShowAd());

  // With neither kind loaded nothing shows.
  Run(3);
  network->Settings().rewarded.fill = 0;
  network->Settings().rewardedInterstitial.fill = 0;
  // Both kinds were ready a moment ago. Starting a load gives up the ad held before, so after two
  // failed loads there is nothing left to show.
  adapter->LoadRewardedAd();
  adapter->LoadRewardedInterstitialAd();
  Run(0.5);
  EXPECT_TRUE(LoggedAs("rewarded interstitial ad failed to load an ad with error : No fill.", LogLevel::Error));
  EXPECT_FALSE(adapter->ShowRewardedAd());
  EXPECT_FALSE(Shown());
}

TEST_F(AdmobScriptTest, TheAppOpenAdShowsOnReturnFromTheBackground) {
  StartAds();
  BackgroundAndReturn();
  EXPECT_EQ(Count("App State is Background"), 1);
  EXPECT_EQ(Count("App State is Foreground"), 1);
  EXPECT_EQ(Shown(), AdKind::AppOpen);
  // The ad is on screen straight away; its events are looked for after one more frame.
  Frame();
  EXPECT_EQ(Count("App open ad opened."), 1);
  EXPECT_EQ(Count("App open ad recorded an impression."), 1);
  EXPECT_EQ(Count("App open ad received a paid event. (currency: USD, value: 1500"), 1);
  EXPECT_FALSE(adapter->CanShowAppOpen);
  EXPECT_TRUE(network->TapAd());
  Frame();
  EXPECT_EQ(Count("App open ad recorded a click."), 1);
  Run(3);
  EXPECT_EQ(Count("App open ad closed."), 1);
  Run(0.5);
  EXPECT_EQ(Count("App Open ad loaded. Please background the app and return."), 2);  // reloaded on closing
  // Covers both the app state lines and the app-open ad lines, as both begin with "App ". rfind
  // with position 0 tests only the start of the text.
  for (const auto& l : log->Lines()) {
    if (l.text.rfind("App ", 0) == 0) {
      EXPECT_EQ(l.level, LogLevel::Info) << l.text;
    }
  }
}

// An app-open ad that has opened blocks the next ones; only an interstitial or rewarded ad that closes
// lifts the block, 3 s after it closes.
TEST_F(AdmobScriptTest, AppOpenAdsWaitThreeSecondsAfterAnotherFullScreenAdCloses) {
  StartAds();
  BackgroundAndReturn();
  Run(3.6);  // the app-open ad closes and is reloaded
  // Makes sure an ad is ready, so that the refusal below can only come from the block.
  ASSERT_TRUE(adapter->IsAppOpenAdAvailable());
  BackgroundAndReturn();
  EXPECT_FALSE(Shown());  // blocked by the app-open ad that opened before

  EXPECT_TRUE(adapter->ShowInterstitialAd());
  Run(3);  // closes
  EXPECT_FALSE(Shown());
  // Going away and coming back takes about 0.3 s itself: 2 + 0.3 is too early, and another 0.7 +
  // 0.3 brings the return to 3.3 s.
  Run(2);
  BackgroundAndReturn();  // back 2.3 s after the close
  EXPECT_FALSE(Shown());
  Run(0.7);
  BackgroundAndReturn();  // 3.3 s after
  EXPECT_EQ(Shown(), AdKind::AppOpen);
}

TEST_F(AdmobScriptTest, AnAppOpenAdFourHoursOldIsNotShown) {
  StartAds();
  // Moves the network's clock by 14400 s, which is enough for the ad to count as expired.
  network->AdvanceClock(4 * 3600.0);
  EXPECT_FALSE(adapter->IsAppOpenAdAvailable());
  BackgroundAndReturn();
  EXPECT_FALSE(Shown());
  Run(1);
  EXPECT_EQ(Count("App Open ad loaded. Please background the app and return."), 1);  // not reloaded either
}

TEST_F(AdmobScriptTest, AppOpenLoadFailuresAreInformation) {
  network->Settings().appOpen.fill = 0;
  StartAds();
  // Logged as information, unlike a failed interstitial load, which is an error.
  EXPECT_TRUE(LoggedAs("App open ad failed to load with error: No fill.", LogLevel::Info));
  network->Settings().appOpen.fill = 1;
  // With this the ad loads normally and fails only when it is shown, which reaches the other
  // failure message.
  network->Settings().appOpen.failToShow = true;
  adapter->LoadAppOpenAd();
  Run(0.5);
  BackgroundAndReturn();
  Frame();
  EXPECT_TRUE(LoggedAs("App open ad failed to show with error: The ad failed to show.", LogLevel::Info));
}

TEST_F(AdmobScriptTest, RequestingTheMainBannerTwiceLeavesOneLiveBannerAndTwoEntries) {
  StartAds();
  adapter->RequestBannerAd(AdSize::Banner, AdPosition::Top);
  adapter->RequestBannerAd(AdSize::SmartBanner, AdPosition::Bottom);
  Run(0.5);
  // The second request destroys the first banner but leaves its entry in the list, so the size of
  // the list is not the number of live banners.
  EXPECT_EQ(adapter->banners.size(), 2u);
  EXPECT_EQ(network->LiveBannerCount(), 1);
  const auto shown = network->VisibleBanners();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].size, AdSize::SmartBanner);
  EXPECT_THAT(shown[0].keywords, ElementsAre(AdNetworkSettings{}.bannerKeyword));
  adapter->CreateNewBanner(AdSize::Banner, AdPosition::Top);  // does not destroy the main one
  Run(0.5);
  EXPECT_EQ(network->VisibleBanners().size(), 2u);
  adapter->HideBanner();  // the newest main banner
  EXPECT_EQ(network->VisibleBanners().size(), 1u);
  adapter->DestroyAllBanners();
  EXPECT_TRUE(network->VisibleBanners().empty());
  // Destroying the banners does not shorten the list either: two main requests and one new banner
  // remain as three entries.
  EXPECT_EQ(adapter->banners.size(), 3u);
}

TEST_F(AdmobScriptTest, TheCustomBannerIsAMediumRectangleAtAThirteenthOfTheScreenAndReplacesTheLastOne) {
  StartAds();
  adapter->RequestCustomBanner();
  adapter->RequestCustomBanner();  // the older one must not be left on screen where nothing can hide it
  Run(0.5);
  auto shown = network->VisibleBanners();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].size, AdSize::MediumRectangle);
  EXPECT_EQ(shown[0].screenRect.min.x, 5);
  // Integer division gives 55, so the top edge is at 665, with y counted upwards from the bottom
  // of the screen.
  EXPECT_EQ(shown[0].screenRect.max.y, 720 - 720 / 13);
  adapter->HideCustomBanner();
  EXPECT_TRUE(network->VisibleBanners().empty());
  // Hiding keeps the banner, so it is back at once without another load.
  adapter->ShowCustomBanner();
  EXPECT_EQ(network->VisibleBanners().size(), 1u);
}

TEST_F(AdmobScriptTest, ASecondAdapterDestroysItsObjectAndAnAdapterListensOnce) {
  StartAds();
  GameObject* second = GameObject::Create("Second");
  second->AddComponent<AdmobScript>();
  // The second adapter's object is gone only after a frame has run.
  Frame();
  EXPECT_EQ(AdmobScript::instance.Get(), adapter);
  EXPECT_TRUE(FindObjectsOfType<AdmobScript>().size() == 1);
  // If disabling did not stop listening, enabling again would add a second subscription and the
  // foreground line would be logged twice.
  adapter->SetEnabled(false);
  adapter->SetEnabled(true);
  BackgroundAndReturn();
  EXPECT_EQ(Count("App State is Foreground"), 1);
  EXPECT_EQ(Shown(), AdKind::AppOpen);
}

TEST_F(AdmobScriptTest, TheAdapterSurvivesSceneLoadsAndAnAdLeftOnScreenWithItsRunHarmsNothing) {
  StartAds();
  EXPECT_EQ(adapter->GetGameObject()->GetScene(), rt->PersistentScene());
  EXPECT_TRUE(adapter->ShowRewardedAd());
  rt.reset();  // the run ends with the rewarded ad on screen; its static handle survives
  rt = std::make_unique<Runtime>();
  // The pointer must move to the network of the new Runtime before StartAds uses it.
  network = &AdNetwork::Install(*rt, adstest::QuickSettings());
  StartAds();
  EXPECT_TRUE(adapter->ShowRewardedAd());
  Run(3);
  // Only the second run's ad closes and pays out; the one cut off by the end of the first run must
  // add nothing.
  EXPECT_EQ(Count("Rewarded ad rewarded the user. Type: coins, amount: 10."), 1);
}

}  // namespace
