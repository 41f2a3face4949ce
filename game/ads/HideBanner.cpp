/*
 * Each enable hides the banner; nothing here brings it back on disable.
 */
#include "game/ads/HideBanner.h"

#include "engine/reflect/Registry.h"
#include "game/ads/Ads.h"

void HideBanner::OnEnable() {
  if (Ads* ads = Ads::Calling.Get()) ads->HideBanner();
}

void HideBanner::Register(engine::reflect::Registry& r) { r.Component<::HideBanner>("HideBanner"); }
