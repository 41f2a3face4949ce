#pragma once
// The one component that talks to the ad network: initialises it, keeps one loaded ad of each
// full-screen kind and reloads it after every show attempt, manages the banner views, and shows the
// app-open ad when the application returns to the foreground, but never while, or within 3 s after,
// another full-screen ad is up. It lives for the whole run; a later copy destroys its object.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/services/AdData.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/AppOpenAd.h"
#include "engine/services/BannerView.h"
#include "engine/services/InterstitialAd.h"
#include "engine/services/RewardedAd.h"
#include "engine/services/RewardedInterstitialAd.h"

namespace engine::reflect {
class Registry;
}

class AdmobScript final : public engine::Behaviour {
 public:
  using Clock = engine::AdNetwork::WallClock;

  /// The shared instance; empty until the first one is created, and after it is destroyed.
  static inline engine::Ref<AdmobScript> instance;
  std::shared_ptr<engine::AppOpenAd> appOpenAd;
  bool CanShowAppOpen = true;
  std::shared_ptr<engine::BannerView> bannerView;
  std::shared_ptr<engine::BannerView> customBannerView;
  /// Every banner view created, in creation order; destroyed ones stay.
  std::vector<std::shared_ptr<engine::BannerView>> banners;
  std::shared_ptr<engine::InterstitialAd> interstitialAd;
  static inline std::shared_ptr<engine::RewardedAd> rewardedAd;
  std::shared_ptr<engine::RewardedInterstitialAd> rewardedInterstitialAd;
  std::string _adUnitId;
  /// The network's wall clock ("local date and time") at which the loaded app-open ad expires.
  Clock::time_point appOpenExpireTime{};
  Clock::duration APPOPEN_TIMEOUT = std::chrono::hours(4);

  bool RequestBannerAd(engine::AdSize size, engine::AdPosition position);
  bool CreateNewBanner(engine::AdSize size, engine::AdPosition position);
  bool RequestCustomBanner();
  void DestroyBanner();
  void DestroyCustomBanner();
  void DestroyAllBanners();
  void HideBanner();
  void ShowBanner();
  void HideCustomBanner();
  void ShowCustomBanner();

  void LoadInterstitialAd();
  bool ShowInterstitialAd();
  void DestroyInterstitialAd();
  void LoadRewardedAd();
  bool ShowRewardedAd();
  void LoadRewardedInterstitialAd();
  bool ShowRewardedInterstitialAd();

  /// Loaded, showable, and not yet expired.
  bool IsAppOpenAdAvailable() const;
  void LoadAppOpenAd();
  void ShowAppOpenAd();
  void DestroyAppOpenAd();
  void OnAppStateChanged(engine::ApplicationState state);

  void OpenAdInspector();
  /// Drops the engine's cached assets that nothing else holds.
  void CleanSpace();
  void SetAppOpenTrue();
  engine::AdRequest CreateRequest() const;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::AdRequest CreateBannerRequest() const;
  /// Calls `method` after `seconds` of scaled time.
  void After(double seconds, void (AdmobScript::*method)());
  void OnInterstitialLoaded(std::shared_ptr<engine::InterstitialAd> ad, const std::optional<engine::AdError>& error);
  void OnRewardedLoaded(std::shared_ptr<engine::RewardedAd> ad, const std::optional<engine::AdError>& error);
  void OnRewardedInterstitialLoaded(std::shared_ptr<engine::RewardedInterstitialAd> ad,
                                    const std::optional<engine::AdError>& error);
  void OnAppOpenLoaded(std::shared_ptr<engine::AppOpenAd> ad, const std::optional<engine::AdError>& error);
  /// What every full-screen kind but the app-open ad does on its notices: block the app-open ad while it is
  /// up and allow it again 3 s after.
  void AttachBlockingHandlers(engine::FullScreenAd& ad);
  void Remember(const std::shared_ptr<engine::BannerView>& view);

  bool m_duplicate = false;
  bool m_listening = false;
  engine::AdNetwork::ListenerId m_appStateListener = 0;
};
