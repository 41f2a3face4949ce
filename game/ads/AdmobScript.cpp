/*
 * Loads, holds and shows banner, interstitial, rewarded, rewarded interstitial and app-open ads
 * through engine::AdNetwork. Awake keeps one adapter across scenes, OnEnable starts listening for
 * app state changes, and Start initialises the network. Each full-screen format has a Load method,
 * whose callback stores the ad and attaches its handlers, and a Show method that uses the stored
 * ad. These formats share CanShowAppOpen, which goes false when one of their ads opens, so that a
 * return to the foreground does not put an app-open ad on top.
 */
#include "game/ads/AdmobScript.h"

#include <cmath>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Screen.h"
#include "game/ads/AdIds.h"

namespace {

using engine::Log;

// As the network's SDK prints numbers: whole values without a fraction.
std::string FormatAmount(double amount) {
  // Below 1e15 a whole double converts to long long exactly: 10.0 gives "10", while 2.5 goes
  // through the stream and gives "2.5". The finite test comes first, as converting infinity or NaN
  // to an integer is undefined.
  if (std::isfinite(amount) && amount == std::floor(amount) && std::fabs(amount) < 1e15)
    return std::to_string(static_cast<long long>(amount));
  std::ostringstream out;
  out.precision(15);
  out << amount;
  return out.str();
}

// Runs `fn` on the adapter if it is still there: the network may outlive it, and the rewarded ad (a
// static) may carry its handlers into a later run.
template <class Fn>
auto OnAdapter(engine::Ref<AdmobScript> self, Fn fn) {
  // The Ref is captured by value and resolved on each call, so a callback that arrives after the
  // adapter is gone does nothing. The arguments are passed on as lvalues, so a handler that takes
  // `auto ad` gets its own copy and may move from it.
  return [self, fn](auto&&... args) {
    if (AdmobScript* adapter = self.Get()) fn(*adapter, args...);
  };
}

}  // namespace

// ---- Lifecycle ----------------------------------------------------------------------------------------

void AdmobScript::Awake() {
  // A second adapter marks itself before asking for its object to be destroyed. The mark makes
  // OnEnable and Start return early should they still run, so the duplicate neither listens nor
  // sets up the network.
  if (instance && instance.Get() != this) {
    m_duplicate = true;
    engine::Destroy(GetGameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(GetGameObject());
  AdIds::EnsureLoaded();
  // A copy taken once: a later AdIds::Reload does not reach it, whereas the other formats read
  // AdIds at each load.
  _adUnitId = AdIds::InterstitialId;
}

void AdmobScript::OnEnable() {
  // Registered once: a second registration after a disable would show every app-open ad twice.
  if (m_duplicate || m_listening) return;
  // Stays set through a disable, because the listener stays too; OnDestroy is where it is removed.
  m_listening = true;
  m_appStateListener = engine::AdNetwork::Current().AddAppStateListener(
      OnAdapter(engine::Ref<AdmobScript>(this),
                [](AdmobScript& a, engine::ApplicationState state) { a.OnAppStateChanged(state); }));
}

void AdmobScript::Start() {
  if (m_duplicate) return;
  engine::AdNetwork& network = engine::AdNetwork::Current();
  network.Initialize([](const engine::InitializationStatus&) {});
  network.SetiOSAppPauseOnBackground(true);
  engine::RequestConfiguration configuration;
  configuration.tagForChildDirectedTreatment = engine::ChildDirectedTreatment::Unspecified;
  configuration.testDeviceIds = {engine::RequestConfiguration::kEmulatorTestDevice};
  network.SetRequestConfiguration(configuration);
  network.Initialize([&network](const engine::InitializationStatus&) { network.ExecuteOnMainThread([] {}); });
}

void AdmobScript::OnDestroy() {
  // A duplicate never began listening, so it has nothing to remove. Existing() can give null, and
  // then there is no network to unregister from.
  if (m_listening)
    if (engine::AdNetwork* network = engine::AdNetwork::Existing()) network->RemoveAppStateListener(m_appStateListener);
}

// Calls one member function after a delay. Reloads after a show use 1 second, and turning app-open
// ads back on uses 3.
void AdmobScript::After(double seconds, void (AdmobScript::*method)()) {
  // A routine of this component: it cannot outlive it.
  Invoke([this, method] { (this->*method)(); }, seconds);
}

engine::AdRequest AdmobScript::CreateRequest() const { return {}; }

engine::AdRequest AdmobScript::CreateBannerRequest() const {
  // Banner requests carry the configured keyword; the full-screen formats use the empty
  // CreateRequest.
  return {{engine::AdNetwork::Current().Settings().bannerKeyword}};
}

// ---- Banners ------------------------------------------------------------------------------------------

void AdmobScript::Remember(const std::shared_ptr<engine::BannerView>& view) { banners.push_back(view); }

bool AdmobScript::RequestBannerAd(engine::AdSize size, engine::AdPosition position) {
  // The old view goes first, because creating the new one overwrites bannerView, the pointer that
  // HideBanner and DestroyBanner work through.
  DestroyBanner();
  return CreateNewBanner(size, position);
}

bool AdmobScript::CreateNewBanner(engine::AdSize size, engine::AdPosition position) {
  AdIds::EnsureLoaded();
  bannerView = std::make_shared<engine::BannerView>(AdIds::BannerId, size, position);
  bannerView->LoadAd(CreateBannerRequest());
  // The list holds a second reference, which lets DestroyAllBanners reach views that bannerView no
  // longer points to.
  Remember(bannerView);
  // True means that a load was requested, not that a banner has arrived.
  return true;
}

bool AdmobScript::RequestCustomBanner() {
  // The previous custom banner goes first: HideCustomBanner reaches only the latest one, so an older one
  // would stay on screen for good.
  DestroyCustomBanner();
  AdIds::EnsureLoaded();
  // The last argument follows the screen height by integer division: 720 / 13 gives 55.
  customBannerView = std::make_shared<engine::BannerView>(AdIds::BannerId, engine::AdSize::MediumRectangle, 5,
                                                          engine::Screen::Height() / 13);
  Remember(customBannerView);
  customBannerView->LoadAd(CreateBannerRequest());
  return true;
}

void AdmobScript::DestroyBanner() {
  if (bannerView) bannerView->Destroy();
}

void AdmobScript::DestroyCustomBanner() {
  if (customBannerView) customBannerView->Destroy();
}

void AdmobScript::DestroyAllBanners() {
  // Covers normal and custom banners alike, since both kinds are remembered in the same list.
  for (const auto& view : banners) view->Destroy();
}

void AdmobScript::HideBanner() {
  if (bannerView) bannerView->Hide();
}

void AdmobScript::ShowBanner() {
  if (bannerView) bannerView->Show();
}

void AdmobScript::HideCustomBanner() {
  if (customBannerView) customBannerView->Hide();
}

void AdmobScript::ShowCustomBanner() {
  if (customBannerView) customBannerView->Show();
}

// ---- Interstitial -------------------------------------------------------------------------------------

void AdmobScript::LoadInterstitialAd() {
  // The ad held so far is released before the request, so until the callback stores a new one
  // ShowInterstitialAd answers that none is ready.
  DestroyInterstitialAd();
  Log::Info("Loading the interstitial ad.");
  engine::InterstitialAd::Load(
      _adUnitId, CreateRequest(),
      OnAdapter(engine::Ref<AdmobScript>(this), [](AdmobScript& a, auto ad, const auto& error) {
        a.OnInterstitialLoaded(std::move(ad), error);
      }));
}

void AdmobScript::OnInterstitialLoaded(std::shared_ptr<engine::InterstitialAd> ad,
                                       const std::optional<engine::AdError>& error) {
  // A missing ad without an error also counts as a failure and is logged with an empty message. No
  // retry is queued here; the next load has to come from a Show call or another caller.
  if (!ad || error) {
    Log::Error("interstitial failed : " + (error ? error->message : std::string()));
    return;
  }
  Log::Info("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
  interstitialAd = ad;
  AttachBlockingHandlers(*ad);
}

void AdmobScript::AttachBlockingHandlers(engine::FullScreenAd& ad) {
  // Blocks app-open ads from the moment this ad opens until three seconds after it closes or
  // fails, so a foreground change that follows closing does not bring up another ad. The handlers
  // belong to the ad object, so each newly loaded interstitial, rewarded or rewarded interstitial
  // ad needs them attached again.
  const engine::Ref<AdmobScript> self(this);
  ad.OnAdFullScreenContentOpened.Add(OnAdapter(self, [](AdmobScript& a) { a.CanShowAppOpen = false; }));
  ad.OnAdFullScreenContentClosed.Add(OnAdapter(self, [](AdmobScript& a) { a.After(3, &AdmobScript::SetAppOpenTrue); }));
  ad.OnAdFullScreenContentFailed.Add(
      OnAdapter(self, [](AdmobScript& a, const engine::AdError&) { a.After(3, &AdmobScript::SetAppOpenTrue); }));
}

bool AdmobScript::ShowInterstitialAd() {
  if (!interstitialAd || !interstitialAd->CanShowAd()) {
    Log::Error("Interstitial ad is not ready yet.");
    // A show that finds nothing still queues a load, so a later attempt can succeed.
    After(1, &AdmobScript::LoadInterstitialAd);
    return false;
  }
  Log::Info("Showing interstitial ad.");
  interstitialAd->Show();
  After(1, &AdmobScript::LoadInterstitialAd);
  return true;
}

void AdmobScript::DestroyInterstitialAd() {
  if (!interstitialAd) return;
  interstitialAd->Destroy();
  interstitialAd.reset();
}

// ---- Rewarded -----------------------------------------------------------------------------------------

void AdmobScript::LoadRewardedAd() {
  if (rewardedAd) {
    rewardedAd->Destroy();
    rewardedAd.reset();
  }
  AdIds::EnsureLoaded();
  engine::RewardedAd::Load(AdIds::RewardedId, CreateRequest(),
                           OnAdapter(engine::Ref<AdmobScript>(this), [](AdmobScript& a, auto ad, const auto& error) {
                             a.OnRewardedLoaded(std::move(ad), error);
                           }));
}

void AdmobScript::OnRewardedLoaded(std::shared_ptr<engine::RewardedAd> ad, const std::optional<engine::AdError>& error) {
  // LoadRewardedAd has already emptied rewardedAd, so after a failed load it stays empty and
  // ShowRewardedAd turns to its fallback.
  if (error || !ad) return;
  rewardedAd = ad;
  AttachBlockingHandlers(*ad);
}

bool AdmobScript::ShowRewardedAd() {
  // The rewarded ad is tried first and the rewarded interstitial second, with a rewarded reload
  // queued either way. The result says whether an ad was shown, not whether the player earned the
  // reward; that arrives later in the callback, which here only logs it.
  if (rewardedAd && rewardedAd->CanShowAd()) {
    rewardedAd->Show([](const engine::Reward& reward) {
      Log::Info("Rewarded ad rewarded the user. Type: " + reward.type + ", amount: " + FormatAmount(reward.amount) +
                ".");
    });
    After(1, &AdmobScript::LoadRewardedAd);
    return true;
  }
  const bool shown = ShowRewardedInterstitialAd();
  After(1, &AdmobScript::LoadRewardedAd);
  return shown;
}

void AdmobScript::LoadRewardedInterstitialAd() {
  if (rewardedInterstitialAd) {
    rewardedInterstitialAd->Destroy();
    rewardedInterstitialAd.reset();
  }
  Log::Info("Loading the rewarded interstitial ad.");
  AdIds::EnsureLoaded();
  engine::RewardedInterstitialAd::Load(
      AdIds::InterstitialRewardedId, CreateRequest(),
      OnAdapter(engine::Ref<AdmobScript>(this), [](AdmobScript& a, auto ad, const auto& error) {
        a.OnRewardedInterstitialLoaded(std::move(ad), error);
      }));
}

void AdmobScript::OnRewardedInterstitialLoaded(std::shared_ptr<engine::RewardedInterstitialAd> ad,
                                               const std::optional<engine::AdError>& error) {
  if (!ad || error) {
    Log::Error("rewarded interstitial ad failed to load an ad with error : " + (error ? error->message : std::string()));
    return;
  }
  rewardedInterstitialAd = ad;
  AttachBlockingHandlers(*ad);
}

bool AdmobScript::ShowRewardedInterstitialAd() {
  bool shown = false;
  if (rewardedInterstitialAd && rewardedInterstitialAd->CanShowAd()) {
    rewardedInterstitialAd->Show([](const engine::Reward&) {});
    shown = true;
  }
  // Queued whether or not an ad was shown, so an empty slot gets filled as well. When this runs as
  // the fallback of ShowRewardedAd, both formats are reloaded.
  After(1, &AdmobScript::LoadRewardedInterstitialAd);
  return shown;
}

// ---- App-open -----------------------------------------------------------------------------------------

bool AdmobScript::IsAppOpenAdAvailable() const {
  const engine::AdNetwork* network = engine::AdNetwork::Existing();
  // The ad must be loaded, showable and not yet expired. Now() is the same network clock that set
  // appOpenExpireTime in OnAppOpenLoaded, so the two can be compared; without a network the answer
  // is false.
  return appOpenAd && appOpenAd->CanShowAd() && network && network->Now() < appOpenExpireTime;
}

void AdmobScript::LoadAppOpenAd() {
  // An ad that can still be shown is kept, so calling this again does not throw it away. One that
  // is expired or no longer showable is destroyed and replaced.
  if (IsAppOpenAdAvailable()) return;
  DestroyAppOpenAd();
  AdIds::EnsureLoaded();
  engine::AppOpenAd::Load(AdIds::AppOpenId, engine::AdOrientation::LandscapeLeft, CreateRequest(),
                          OnAdapter(engine::Ref<AdmobScript>(this), [](AdmobScript& a, auto ad, const auto& error) {
                            a.OnAppOpenLoaded(std::move(ad), error);
                          }));
}

void AdmobScript::OnAppOpenLoaded(std::shared_ptr<engine::AppOpenAd> ad, const std::optional<engine::AdError>& error) {
  if (error) {
    Log::Info("App open ad failed to load with error: " + error->message);
    return;
  }
  if (!ad) {
    Log::Info("App open ad failed to load.");
    return;
  }
  Log::Info("App Open ad loaded. Please background the app and return.");
  appOpenAd = ad;
  // The lifetime counts from the ad's arrival, not from the request.
  appOpenExpireTime = engine::AdNetwork::Current().Now() + APPOPEN_TIMEOUT;
  const engine::Ref<AdmobScript> self(this);
  ad->OnAdFullScreenContentOpened.Add(OnAdapter(self, [](AdmobScript& a) {
    Log::Info("App open ad opened.");
    a.CanShowAppOpen = false;
  }));
  ad->OnAdFullScreenContentClosed.Add(OnAdapter(self, [](AdmobScript& a) {
    Log::Info("App open ad closed.");
    a.LoadAppOpenAd();
  }));
  // The handlers from here on only log and never touch the adapter, so they need no OnAdapter
  // guard.
  ad->OnAdImpressionRecorded.Add([] { Log::Info("App open ad recorded an impression."); });
  ad->OnAdClicked.Add([] { Log::Info("App open ad recorded a click."); });
  ad->OnAdFullScreenContentFailed.Add(
      [](const engine::AdError& e) { Log::Info("App open ad failed to show with error: " + e.message); });
  ad->OnAdPaid.Add([](const engine::AdValue& v) {
    Log::Info("App open ad received a paid event. (currency: " + v.currencyCode +
              ", value: " + std::to_string(v.valueMicros));
  });
}

void AdmobScript::ShowAppOpenAd() {
  // While the flag is off, this call only sees to it that an ad is loaded or requested, and the
  // test below then skips showing it.
  if (!CanShowAppOpen) LoadAppOpenAd();
  if (IsAppOpenAdAvailable() && CanShowAppOpen) appOpenAd->Show();
}

void AdmobScript::DestroyAppOpenAd() {
  if (!appOpenAd) return;
  appOpenAd->Destroy();
  appOpenAd.reset();
}

void AdmobScript::OnAppStateChanged(engine::ApplicationState state) {
  Log::Info(std::string("App State is ") + engine::ApplicationStateName(state));
  // The work is queued for the main thread, and OnAdapter looks the adapter up when it runs, as it
  // may have been destroyed in between. Returning to the foreground is what shows an ad; other
  // states are just logged.
  engine::AdNetwork::Current().ExecuteOnMainThread(
      OnAdapter(engine::Ref<AdmobScript>(this), [state](AdmobScript& a) {
        if (state == engine::ApplicationState::Foreground) a.ShowAppOpenAd();
      }));
}

// ---- Other --------------------------------------------------------------------------------------------

void AdmobScript::OpenAdInspector() {
  engine::AdNetwork::Current().OpenAdInspector([](const std::optional<engine::AdError>&) {});
}

void AdmobScript::CleanSpace() {
  // Does nothing when the runtime has no Assets subsystem.
  if (auto* assets = engine::Runtime::Current().GetSubsystem<engine::Assets>()) assets->Clear();
}

// The delayed step of AttachBlockingHandlers, which is why it takes no arguments; it can also be
// called by name through the registry.
void AdmobScript::SetAppOpenTrue() { CanShowAppOpen = true; }

void AdmobScript::Register(engine::reflect::Registry& r) {
  // These strings are the names by which the methods are found, so they must stay in step with
  // whatever calls them by name. RequestBannerAd, which takes a size and a position, is not among
  // them and is left to C++ callers.
  r.Component<AdmobScript>("AdmobScript")
      .Method("RequestCustomBanner", &AdmobScript::RequestCustomBanner)
      .Method("DestroyBanner", &AdmobScript::DestroyBanner)
      .Method("DestroyCustomBanner", &AdmobScript::DestroyCustomBanner)
      .Method("DestroyAllBanners", &AdmobScript::DestroyAllBanners)
      .Method("HideBanner", &AdmobScript::HideBanner)
      .Method("ShowBanner", &AdmobScript::ShowBanner)
      .Method("HideCustomBanner", &AdmobScript::HideCustomBanner)
      .Method("ShowCustomBanner", &AdmobScript::ShowCustomBanner)
      .Method("LoadInterstitialAd", &AdmobScript::LoadInterstitialAd)
      .Method("ShowInterstitialAd", &AdmobScript::ShowInterstitialAd)
      .Method("DestroyInterstitialAd", &AdmobScript::DestroyInterstitialAd)
      .Method("LoadRewardedAd", &AdmobScript::LoadRewardedAd)
      .Method("ShowRewardedAd", &AdmobScript::ShowRewardedAd)
      .Method("LoadRewardedInterstitialAd", &AdmobScript::LoadRewardedInterstitialAd)
      .Method("ShowRewardedInterstitialAd", &AdmobScript::ShowRewardedInterstitialAd)
      .Method("LoadAppOpenAd", &AdmobScript::LoadAppOpenAd)
      .Method("ShowAppOpenAd", &AdmobScript::ShowAppOpenAd)
      .Method("DestroyAppOpenAd", &AdmobScript::DestroyAppOpenAd)
      .Method("OpenAdInspector", &AdmobScript::OpenAdInspector)
      .Method("CleanSpace", &AdmobScript::CleanSpace)
      .Method("SetAppOpenTrue", &AdmobScript::SetAppOpenTrue);
}
