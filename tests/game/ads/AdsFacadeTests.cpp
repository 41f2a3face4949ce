// The facade: its stored keys, the routing of every request to the adapter, the loading prompt, the
// store links of both builds, the rate-us popup, and a second Ads.

#include "AdsTest.h"

#include "engine/core/Time.h"
#include "engine/services/RateUsPopup.h"

using namespace engine;
using adstest::AdsTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Each test drives the ad facade against a simulated ad network and judges it from outside: by
// what the network reports as shown, by captured log lines and by the addresses handed to the
// opener. Time moves only through Frame and Run, in steps of 0.1 s, so a test must run enough
// frames for start-up, loads and waits before it checks. Settings that affect loading have to be
// changed before the ad objects start. Tests that loop over builds replace the runtime and the
// network for each case.
class AdsFacadeTest : public AdsTest {};

TEST_F(AdsFacadeTest, TheFirstAdsIsTheSharedInstanceAndWritesTheBannerChoiceEveryLaunch) {
  // The cast 7 stands for a value outside the two named banner types, which must be stored as 0.
  const struct {
    BannerType type;
    int stored;
  } cases[] = {{BannerType::Banner, 1}, {BannerType::SmartBanner, 2}, {static_cast<BannerType>(7), 0}};
  for (const auto& c : cases) {
    // The old runtime is destroyed before the new one is constructed. A plain assignment would
    // build the new one first, so that both existed for a moment. The network pointer is then
    // renewed to match.
    rt.reset();
    rt = std::make_unique<Runtime>();
    network = &AdNetwork::Install(*rt, adstest::QuickSettings());
    // No case expects 9, so even the expected 0 can pass only if starting the ads really wrote the
    // key.
    Prefs::SetInt("banner", 9);
    MakeAdObjects(APKFor::Android, c.type);
    EXPECT_EQ(Ads::Calling.Get(), ads);
    EXPECT_EQ(Prefs::GetInt("banner"), c.stored);
    EXPECT_EQ(ads->GetGameObject()->GetScene(), rt->PersistentScene());
  }
}

TEST_F(AdsFacadeTest, TheTopBannerFollowsTheStoredChoice) {
  const struct {
    BannerType type;
    bool result;
    std::vector<AdSize> shown;
  } cases[] = {{BannerType::Banner, true, {AdSize::Banner}},
               {BannerType::SmartBanner, true, {AdSize::SmartBanner}},
               {static_cast<BannerType>(7), false, {}}};
  for (const auto& c : cases) {
    rt.reset();
    rt = std::make_unique<Runtime>();
    network = &AdNetwork::Install(*rt, adstest::QuickSettings());
    StartAds(APKFor::Android, c.type);
    EXPECT_EQ(ads->ShowTopBanner(), c.result);
    // Banners take 0.5 s to load with the quick settings, so five frames are needed before one can
    // be visible.
    Run(0.5);
    std::vector<AdSize> shown;
    for (const auto& b : network->VisibleBanners()) {
      shown.push_back(b.size);
      EXPECT_EQ(b.screenRect.max.y, 720);  // at the top
    }
    EXPECT_EQ(shown, c.shown);
    ads->HideBanner();
    EXPECT_THAT(network->VisibleBanners(), IsEmpty());
  }
}

TEST_F(AdsFacadeTest, TheLoadingPromptShowsForThreeSecondsOfRealTimeThenTheInterstitial) {
  GameObject* loading = MakePrompt();
  StartAds();
  Time::SetTimeScale(0);  // the game's pause does not hold the prompt
  ads->ShowAdsWithAdLoading();
  EXPECT_TRUE(loading->ActiveSelf());
  // 2.9 s is 29 frames. The single frame below is the 30th and reaches 3.0 s, which pins the end
  // of the prompt to one frame.
  Run(2.9);
  EXPECT_TRUE(loading->ActiveSelf());
  EXPECT_EQ(Count("Showing interstitial ad."), 0);
  Frame();
  EXPECT_FALSE(loading->ActiveSelf());
  EXPECT_EQ(Count("Showing interstitial ad."), 1);
  EXPECT_EQ(Shown(), AdKind::Interstitial);
  Time::SetTimeScale(1);
}

TEST_F(AdsFacadeTest, WithNothingReadyThePromptStillShowsItsThreeSeconds) {
  // This must come before the ads start, because the first interstitial load happens during
  // StartAds. With a fill of 0 that load brings no ad.
  network->Settings().interstitial.fill = 0;
  GameObject* loading = MakePrompt();
  StartAds();
  ads->ShowInterstitialWithAdLoading();
  Run(2.9);
  EXPECT_TRUE(loading->ActiveSelf());
  Frame();
  EXPECT_FALSE(loading->ActiveSelf());
  EXPECT_EQ(Count("Interstitial ad is not ready yet."), 1);
  EXPECT_FALSE(Shown());
}

TEST_F(AdsFacadeTest, RemovedAdsStopThePromptAndInterstitialsButNotBannersOrRewardedAds) {
  GameObject* loading = MakePrompt();
  StartAds();
  ads->RemoveAds();
  EXPECT_EQ(Prefs::GetInt("adspurchased"), 1);
  EXPECT_TRUE(Ads::AdsPurchased());
  ads->ShowAdsWithAdLoading();
  EXPECT_FALSE(loading->ActiveSelf());
  ads->ShowAds();
  // Longer than the prompt's 3 s, so an interstitial that was merely delayed by the prompt would
  // also be caught here.
  Run(3.5);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Count("Showing interstitial ad."), 0);
  EXPECT_TRUE(ads->ShowTopBanner());
  Run(0.5);
  EXPECT_EQ(network->VisibleBanners().size(), 1u);
  EXPECT_TRUE(ads->ShowRewardedAd());
  EXPECT_EQ(Shown(), AdKind::Rewarded);
}

TEST_F(AdsFacadeTest, AnAmazonBuildShowsNoInterstitialsOnItsOwnAndLinksToItsStore) {
  GameObject* loading = MakePrompt();
  StartAds(APKFor::Amazon);
  EXPECT_TRUE(ads->AmazonBuild);
  ads->ShowAdsWithAdLoading();
  EXPECT_FALSE(loading->ActiveSelf());
  ads->ShowAds();
  Frame();
  EXPECT_FALSE(Shown());
  ads->More_Games();
  ads->Show_Rating();
  // The quick settings change only delays and answer times, so default-constructed settings hold
  // the same links as the network in use. On this build both calls above lead to the one store
  // page, hence two equal entries.
  const std::string page = AdNetworkSettings{}.links.amazonPrefix + Application::Identifier();
  EXPECT_THAT(opened, ElementsAre(page, page));
  // The frames add up to 0.6 + 0.1 + 2 = 2.7 s, which is past the moment the popup is due.
  Run(2);  // 2.5 s after start
  ASSERT_TRUE(network->RateUsShown());
  EXPECT_EQ(network->RateUsShown()->appLink, page);
}

TEST_F(AdsFacadeTest, AnAndroidBuildLinksToGooglePlayTheDevelopersPageAndThePrivacyPolicy) {
  StartAds();
  ads->Show_Rating();
  ads->More_Games();
  ads->ShowPrivacyDocument();
  const AdNetworkSettings defaults;
  // ElementsAre also checks order, so the expected addresses follow the order of the three calls.
  EXPECT_THAT(opened, ElementsAre(defaults.links.googlePlayPrefix + Application::Identifier(),
                                  defaults.links.moreGames, defaults.links.privacy));
}

TEST_F(AdsFacadeTest, TheRateUsPopupComesUpTwoAndAHalfSecondsAfterStartAndItsAnswersAreLogged) {
  StartAds();
  Run(1.8);  // 2.4 s of the game
  EXPECT_FALSE(network->RateUsShown());
  // Two more frames bring the total from 2.4 s to 2.6 s, across the 2.5 s mark.
  Run(0.2);
  ASSERT_TRUE(network->RateUsShown());
  EXPECT_EQ(network->RateUsShown()->title, "Like this game?");
  EXPECT_EQ(network->RateUsShown()->message, "Please take a moment to rate it. Thanks for your support!");
  const struct {
    RateUsState answer;
    const char* line;
  } answers[] = {{RateUsState::Rated, "Rate Button pressed"},
                 {RateUsState::Remind, "Remind Button pressed"},
                 {RateUsState::Declined, "Declined Button pressed"}};
  for (const auto& a : answers) {
    // The first answer goes to the popup that came up by itself. Answering takes the popup down,
    // so the later rounds ask for a new one.
    if (!network->RateUsShown()) ads->OnRatePopUp();
    EXPECT_TRUE(network->AnswerRateUs(a.answer));
    Frame();
    EXPECT_EQ(Count(a.line), 1) << a.line;
  }
  EXPECT_EQ(opened.size(), 1u);  // Rate opened the store page
  // Closed and Ok are answers without a log line, so the number of captured lines must not change.
  const std::size_t before = log->Lines().size();
  ads->OnRateUSPopupComplete(RateUsState::Closed);
  ads->OnRateUSPopupComplete(RateUsState::Ok);
  EXPECT_EQ(log->Lines().size(), before);
}

TEST_F(AdsFacadeTest, ASecondAdsStaysBesideTheSharedOneButShowsThePopupAndLoadsTheAdsAgain) {
  StartAds();
  Run(2);
  // The first popup is answered here so that the one checked at the end can only come from the
  // second Ads.
  ASSERT_TRUE(network->AnswerRateUs(RateUsState::Remind));
  Frame();
  // The object is staged so that its build can be set before the component goes live.
  GameObject* again = rt->CreateStaged("AdsAgain", nullptr);
  Ads* second = again->AddComponent<Ads>();
  second->apkFor = APKFor::Amazon;
  rt->GoLive({again});
  EXPECT_EQ(Ads::Calling.Get(), ads);
  // The second component is set to Amazon yet its flag stays false, since it did not become the
  // shared instance.
  EXPECT_FALSE(second->AmazonBuild);
  Run(0.6);
  // One load came from StartAds and one from the second component, which makes two of each kind.
  EXPECT_EQ(Count("Loading the interstitial ad."), 2);
  EXPECT_EQ(Count("Loading the rewarded interstitial ad."), 2);
  // With the 0.6 s above this is 2.6 s after the second component went live, enough for its own
  // popup.
  Run(2);
  ASSERT_TRUE(network->RateUsShown());
  // Its store page is still that of its own build.
  EXPECT_EQ(network->RateUsShown()->appLink, AdNetworkSettings{}.links.amazonPrefix + Application::Identifier());
  EXPECT_EQ(FindObjectsOfType<Ads>().size(), 2u);
}

TEST_F(AdsFacadeTest, RequestsAreRoutedToTheAdapter) {
  StartAds();
  const struct {
    const char* name;
    std::function<bool()> call;
    bool result;
    std::optional<AdKind> shown;
  } cases[] = {
      {"ShowInterstitial", [this] { return ads->ShowInterstitial(); }, true, AdKind::Interstitial},
      {"ShowRewardedAd", [this] { return ads->ShowRewardedAd(); }, true, AdKind::Rewarded},
      {"ShowInterstitialRewardedAd", [this] { return ads->ShowInterstitialRewardedAd(); }, true,
       AdKind::RewardedInterstitial},
      {"AdOpenAd", [this] { return ads->AdOpenAd(); }, true, AdKind::AppOpen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(Shown(), c.shown);
    // Ads close by themselves after 3 s here, so 31 frames see this one closed before the next
    // request.
    Run(3.1);  // closes
    Run(3.1);  // the app-open ad may show again, and every kind is loaded again
  }
  // Two banners may be up at the same time. The check for an empty screen comes after both hide
  // calls.
  ads->ShowBanner(AdSize::MediumRectangle, AdPosition::Bottom);
  ads->ShowCustomBanner();
  Run(0.5);
  EXPECT_EQ(network->VisibleBanners().size(), 2u);
  ads->HideGivenBanner(BannerType::SmartBanner);
  ads->HideCustomBanner();
  EXPECT_THAT(network->VisibleBanners(), IsEmpty());
}

TEST_F(AdsFacadeTest, WithoutAnAdapterRequestsFailWithAClearError) {
  // StartAds would add the adapter as well, so this test builds an object that carries the facade
  // alone.
  GameObject* go = GameObject::Create("OnlyAds");
  ads = go->AddComponent<Ads>();
  Frame();
  EXPECT_FALSE(ads->ShowInterstitial());
  EXPECT_FALSE(ads->ShowRewardedAd());
  EXPECT_TRUE(log->Contains("Ads: no AdmobScript in the scenes, so cannot show an interstitial"));
  EXPECT_TRUE(log->Contains("Ads: no AdmobScript in the scenes, so cannot load the first ads"));
  ads->ShowAdsWithAdLoading();
  // The missing prompt is looked for in the log only after the full 3 s wait has had time to pass.
  Run(3.1);
  EXPECT_TRUE(log->Contains("Ads: no AdloadingPrompt has started, so the ad loading prompt cannot be shown"));
}

}  // namespace
