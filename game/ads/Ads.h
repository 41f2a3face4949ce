#pragma once
// The one entry point through which the game asks for ads and store services: interstitials (with or
// without a short loading prompt), banners, rewarded ads, the app-open ad, the rate-us popup, and the
// links to this app's store page, the developer's other games and the privacy policy. It keeps the
// removed-ads flag ("adspurchased") and the banner choice ("banner") in stored preferences and forwards
// the ad work to the adapter (AdmobScript). The first Ads created becomes the shared instance `Calling`
// and survives scene loads; callers reach it only through `Ads::Calling`.
//
// The rewarded operations only say whether an ad went on screen; a caller that rewards the player does
// so itself.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/services/AdData.h"
#include "engine/services/RateUsPopup.h"
#include "game/ads/APKFor.h"
#include "game/ads/BannerType.h"

namespace engine::reflect {
class Registry;
}

class AdmobScript;

class Ads final : public engine::Behaviour {
 public:
  static inline engine::Ref<Ads> Calling;
  bool AmazonBuild = false;
  std::string PathOnStore;
  BannerType defaultBannerType = BannerType::Banner;
  APKFor apkFor = APKFor::Android;

  /// "adspurchased" is not 0.
  static bool AdsPurchased();
  /// "banner": 1 standard, 2 smart, 0 none.
  static int Banner();

  void ShowAds();
  bool ShowInterstitial();
  void ShowAdsWithAdLoading();
  void ShowInterstitialWithAdLoading();
  bool ShowBanner(engine::AdSize adSize, engine::AdPosition adPosition);
  bool ShowTopBanner();
  bool ShowCustomBanner();
  void HideBanner();
  void HideCustomBanner();
  void HideGivenBanner(BannerType type);
  bool AdOpenAd();
  bool ShowRewardedAd();
  bool ShowInterstitialRewardedAd();
  void RemoveAds();
  void Show_Rating();
  void More_Games();
  void ShowPrivacyDocument();
  void OnRatePopUp();
  void OnRateUSPopupComplete(engine::RateUsState state);
  void LogScreen(std::string msg);
  void AmazonAds();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  static void Register(engine::reflect::Registry& r);

 private:
  /// The adapter's shared instance, or nullptr with a logged error naming `what` could not be done.
  static AdmobScript* Adapter(const char* what);
  /// Shows the loading prompt for `time` seconds of real time, then asks for the interstitial.
  engine::Routine WaitAdIsLoading(double time);
  std::string StorePage() const;

  engine::RateUsPopup::ListenerId m_rateUsListener = 0;
  bool m_listening = false;
};
