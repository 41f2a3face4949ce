/*
 * Enabling starts a real-time wait that ends in showing the custom banner; disabling cancels that
 * wait and hides the banner, whether or not it had appeared yet.
 */
#include "game/ads/NativeAds_Controller.h"

#include "engine/reflect/Registry.h"
#include "game/ads/Ads.h"

namespace {
constexpr double kLargeBannerDelay = 5;
}

void NativeAds_Controller::OnEnable() { m_routine = StartCoroutine(ShowLargeBannerLater()); }

void NativeAds_Controller::OnDisable() {
  StopCoroutine(m_routine);  // as NativeAds: a disabled component must not show the banner later
  if (Ads* ads = Ads::Calling.Get()) ads->HideCustomBanner();
}

engine::Routine NativeAds_Controller::ShowLargeBannerLater() {
  co_await engine::WaitForSecondsRealtime(kLargeBannerDelay);
  // Looked up after the wait, so the lookup reflects whether Ads exists now.
  if (Ads* ads = Ads::Calling.Get()) ads->ShowCustomBanner();
}

void NativeAds_Controller::Register(engine::reflect::Registry& r) {
  r.Component<NativeAds_Controller>("NativeAds_Controller");
}
