#include "game/ads/NativeAds.h"

#include "engine/reflect/Registry.h"
#include "game/ads/Ads.h"

namespace {
constexpr double kLargeBannerDelay = 5;
}

void NativeAds::OnEnable() {
  if (Ads* ads = Ads::Calling.Get()) ads->HideBanner();
  m_routine = StartCoroutine(ShowLargeBannerLater());
}

void NativeAds::OnDisable() {
  // Disabling only the component does not stop its routines: without this, a screen closed that way
  // would still bring up the large banner after it had gone.
  StopCoroutine(m_routine);
  if (Ads* ads = Ads::Calling.Get()) {
    ads->HideCustomBanner();
    ads->ShowTopBanner();
  }
}

engine::Routine NativeAds::ShowLargeBannerLater() {
  co_await engine::WaitForSecondsRealtime(kLargeBannerDelay);
  if (Ads* ads = Ads::Calling.Get()) ads->ShowCustomBanner();
}

void NativeAds::Register(engine::reflect::Registry& r) { r.Component<NativeAds>("NativeAds"); }
