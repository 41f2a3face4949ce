/*
 * Turns the game's ad and store requests into calls on the adapter, the stored preferences and the
 * platform. Awake claims the shared instance and stores the banner choice; Start then picks the
 * store prefix and asks for the first ads. The ad methods look the adapter up at each use, so a
 * missing one costs a logged error. ShowAds and ShowAdsWithAdLoading respect removed ads and the
 * Amazon build; the other ad calls go ahead regardless.
 */
#include "game/ads/Ads.h"

#include "engine/app/Application.h"
#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Registry.h"
#include "engine/services/AdNetwork.h"
#include "game/ads/AdIds.h"
#include "game/ads/AdloadingPrompt.h"
#include "game/ads/AdmobScript.h"

namespace {

constexpr const char* kAdsPurchasedKey = "adspurchased";
constexpr const char* kBannerKey = "banner";
constexpr double kAdLoadingSeconds = 3;
constexpr double kRatePopUpDelay = 2.5;

const engine::AdNetworkSettings::Links& StoreLinks() {
  const engine::AdNetwork* network = engine::AdNetwork::Existing();
  return (network ? network->Settings() : engine::AdNetwork::Configured()).links;
}

}  // namespace

bool Ads::AdsPurchased() { return engine::Prefs::GetInt(kAdsPurchasedKey) != 0; }
int Ads::Banner() { return engine::Prefs::GetInt(kBannerKey); }

AdmobScript* Ads::Adapter(const char* what) {
  AdmobScript* adapter = AdmobScript::instance.Get();
  if (!adapter) engine::Log::Error(std::string("Ads: no AdmobScript in the scenes, so cannot ") + what);
  return adapter;
}

// ---- Lifecycle ----------------------------------------------------------------------------------------

void Ads::Awake() {
  if (Calling) return;  // this one stays, but it is not the shared instance
  Calling = this;
  // A later copy has returned above, so it is not kept across scene loads and leaves the stored
  // banner choice alone.
  engine::DontDestroyOnLoad(GetGameObject());
  AmazonBuild = apkFor == APKFor::Amazon;
  // Rewritten from the component's field each time a first instance awakes: Banner (0) is stored
  // as 1 and SmartBanner (1) as 2, which leaves 0 free to mean no banner in ShowTopBanner.
  const int banner = defaultBannerType == BannerType::Banner ? 1 : defaultBannerType == BannerType::SmartBanner ? 2 : 0;
  engine::Prefs::SetInt(kBannerKey, banner);
}

void Ads::OnEnable() {
  // m_rateUsListener has room for one id, so a second registration would lose the first and
  // OnDisable could not remove it.
  if (m_listening) return;
  m_listening = true;
  m_rateUsListener = engine::RateUsPopup::AddCompletionListener([self = engine::Ref<Ads>(this)](engine::RateUsState s) {
    if (Ads* ads = self.Get()) ads->OnRateUSPopupComplete(s);
  });
}

void Ads::OnDisable() {
  if (!m_listening) return;
  m_listening = false;
  engine::RateUsPopup::RemoveCompletionListener(m_rateUsListener);
}

void Ads::Start() {
  // A later copy is not the shared instance and keeps AmazonBuild false, but its store links must still
  // lead to the store of this build.
  const bool amazon = AmazonBuild || apkFor == APKFor::Amazon;
  PathOnStore = amazon ? StoreLinks().amazonPrefix : StoreLinks().googlePlayPrefix;
  Invoke([this] { OnRatePopUp(); }, kRatePopUpDelay);
  engine::Application::SetScreenSleep(engine::ScreenSleep::NeverSleep);
  if (AdmobScript* adapter = Adapter("load the first ads")) {
    adapter->LoadInterstitialAd();
    adapter->LoadAppOpenAd();
    adapter->LoadRewardedAd();
    adapter->LoadRewardedInterstitialAd();
  }
}

// ---- Interstitials ------------------------------------------------------------------------------------

void Ads::ShowAds() {
  // ShowInterstitial itself has no such check, so with "adspurchased" at 1 a direct call to it
  // still asks for an ad.
  if (!AdsPurchased() && !AmazonBuild) ShowInterstitial();
}

bool Ads::ShowInterstitial() {
  AdmobScript* adapter = Adapter("show an interstitial");
  return adapter && adapter->ShowInterstitialAd();
}

void Ads::ShowAdsWithAdLoading() {
  // The condition is tested before the wait and not again after it, so a purchase made during
  // those 3 s does not stop this ad.
  if (!AdsPurchased() && !AmazonBuild) StartCoroutine(WaitAdIsLoading(kAdLoadingSeconds));
}

void Ads::ShowInterstitialWithAdLoading() { StartCoroutine(WaitAdIsLoading(kAdLoadingSeconds)); }

// The result of the ad request is not read: the prompt closes whether or not an ad appeared.
// Without a prompt the wait and the ad request still take place.
engine::Routine Ads::WaitAdIsLoading(double time) {
  // The prompt may belong to a scene that a load replaces during the wait: it is looked up again after.
  AdloadingPrompt* prompt = AdloadingPrompt::Instance.Get();
  if (!prompt)
    engine::Log::Error("Ads: no AdloadingPrompt has started, so the ad loading prompt cannot be shown");
  else if (engine::GameObject* loading = prompt->Loading.Get())
    loading->SetActive(true);
  // Real time keeps running when the game's time scale is 0, so a paused game still gets past this
  // wait.
  co_await engine::WaitForSecondsRealtime(time);
  if (AdmobScript* adapter = Adapter("show an interstitial")) adapter->ShowInterstitialAd();
  if (AdloadingPrompt* after = AdloadingPrompt::Instance.Get())
    if (engine::GameObject* loading = after->Loading.Get()) loading->SetActive(false);
}

// ---- Banners ------------------------------------------------------------------------------------------

bool Ads::ShowBanner(engine::AdSize adSize, engine::AdPosition adPosition) {
  // The adapter's answer is not passed on: true says nothing about whether a banner appeared.
  if (AdmobScript* adapter = Adapter("show a banner")) adapter->RequestBannerAd(adSize, adPosition);
  return true;
}

bool Ads::ShowTopBanner() {
  // Goes by the stored number, not defaultBannerType: 2, say, asks for the smart size at the top,
  // and a number other than 1 or 2 gives false without touching the adapter.
  switch (Banner()) {
    case 1: return ShowBanner(engine::AdSize::Banner, engine::AdPosition::Top);
    case 2: return ShowBanner(engine::AdSize::SmartBanner, engine::AdPosition::Top);
    default: return false;
  }
}

bool Ads::ShowCustomBanner() {
  if (AdmobScript* adapter = Adapter("show the custom banner")) adapter->RequestCustomBanner();
  return true;
}

void Ads::HideBanner() {
  if (AdmobScript* adapter = Adapter("hide the banner")) adapter->HideBanner();
}

void Ads::HideCustomBanner() {
  if (AdmobScript* adapter = Adapter("hide the custom banner")) adapter->HideCustomBanner();
}

void Ads::HideGivenBanner(BannerType type) {
  // Both formats are requested through the same RequestBannerAd call, so one HideBanner serves
  // either; the custom banner is left as it is.
  if (type == BannerType::Banner || type == BannerType::SmartBanner) HideBanner();
}

// ---- Other ads ----------------------------------------------------------------------------------------

bool Ads::AdOpenAd() {
  if (AdmobScript* adapter = Adapter("show the app-open ad")) adapter->ShowAppOpenAd();
  return true;
}

bool Ads::ShowRewardedAd() {
  AdmobScript* adapter = Adapter("show a rewarded ad");
  return adapter && adapter->ShowRewardedAd();
}

bool Ads::ShowInterstitialRewardedAd() {
  AdmobScript* adapter = Adapter("show a rewarded interstitial");
  return adapter && adapter->ShowRewardedInterstitialAd();
}

// Stores the flag and nothing else: no banner is hidden here, and ShowAds sees the change at its
// next call.
void Ads::RemoveAds() { engine::Prefs::SetInt(kAdsPurchasedKey, 1); }

// ---- Store and web links ------------------------------------------------------------------------------

std::string Ads::StorePage() const { return PathOnStore + engine::Application::Identifier(); }

void Ads::Show_Rating() { engine::Application::OpenURL(StorePage()); }

void Ads::More_Games() {
  if (apkFor == APKFor::Amazon) {
    Show_Rating();
    return;
  }
  AdIds::EnsureLoaded();
  engine::Application::OpenURL(AdIds::MoreGamesURL);
}

void Ads::ShowPrivacyDocument() {
  AdIds::EnsureLoaded();
  engine::Application::OpenURL(AdIds::PrivacyURL);
}

void Ads::OnRatePopUp() {
  engine::RateUsPopup popup("Like this game?", "Please take a moment to rate it. Thanks for your support!");
  popup.SetAppLink(StorePage());
  popup.Show();
}

// Answers are logged and not stored, so Start schedules the popup again on the next run even after
// Rated.
void Ads::OnRateUSPopupComplete(engine::RateUsState state) {
  switch (state) {
    case engine::RateUsState::Rated: engine::Log::Info("Rate Button pressed"); break;
    case engine::RateUsState::Remind: engine::Log::Info("Remind Button pressed"); break;
    case engine::RateUsState::Declined: engine::Log::Info("Declined Button pressed"); break;
    default: break;
  }
}

void Ads::LogScreen(std::string) {}
void Ads::AmazonAds() {}

// The quoted names are plain strings that a C++ rename does not change, so lookups by name depend
// on keeping them.
void Ads::Register(engine::reflect::Registry& r) {
  r.Enum<APKFor>("APKFor").Value("Android", APKFor::Android).Value("Amazon", APKFor::Amazon);
  r.Enum<BannerType>("BannerType").Value("Banner", BannerType::Banner).Value("SmartBanner", BannerType::SmartBanner);
  r.Component<Ads>("Ads")
      .Field("defaultBannerType", &Ads::defaultBannerType)
      .Field("apkFor", &Ads::apkFor)
      .Method("ShowAds", &Ads::ShowAds)
      .Method("ShowInterstitial", &Ads::ShowInterstitial)
      .Method("ShowAdsWithAdLoading", &Ads::ShowAdsWithAdLoading)
      .Method("ShowInterstitialWithAdLoading", &Ads::ShowInterstitialWithAdLoading)
      .Method("ShowTopBanner", &Ads::ShowTopBanner)
      .Method("ShowCustomBanner", &Ads::ShowCustomBanner)
      .Method("HideBanner", &Ads::HideBanner)
      .Method("HideCustomBanner", &Ads::HideCustomBanner)
      .Method("AdOpenAd", &Ads::AdOpenAd)
      .Method("ShowRewardedAd", &Ads::ShowRewardedAd)
      .Method("ShowInterstitialRewardedAd", &Ads::ShowInterstitialRewardedAd)
      .Method("RemoveAds", &Ads::RemoveAds)
      .Method("Show_Rating", &Ads::Show_Rating)
      .Method("More_Games", &Ads::More_Games)
      .Method("ShowPrivacyDocument", &Ads::ShowPrivacyDocument)
      .Method("OnRatePopUp", &Ads::OnRatePopUp)
      .Method("LogScreen", &Ads::LogScreen)
      .Method("AmazonAds", &Ads::AmazonAds);
}
