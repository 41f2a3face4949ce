/*
 * Enabling asks the shared Ads for the top banner and disabling hides it; without a shared Ads
 * neither acts.
 */
#include "game/ads/Admob_Banner.h"

#include "engine/reflect/Registry.h"
#include "game/ads/Ads.h"

void Admob_Banner::OnEnable() {
  if (Ads* ads = Ads::Calling.Get()) ads->ShowTopBanner();
}

void Admob_Banner::OnDisable() {
  if (Ads* ads = Ads::Calling.Get()) ads->HideBanner();
}

void Admob_Banner::Register(engine::reflect::Registry& r) { r.Component<Admob_Banner>("Admob_Banner"); }
