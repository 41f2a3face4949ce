/*
 * Gathers the registrations of the ad components into one call, passing the same registry to each
 * class's own Register. A component left off this list is not registered by this call, even if it
 * has a Register.
 */
#include "game/ads/AdsTypes.h"

#include "game/ads/Admob_Banner.h"
#include "game/ads/AdloadingPrompt.h"
#include "game/ads/AdmobScript.h"
#include "game/ads/Ads.h"
#include "game/ads/Demo.h"
#include "game/ads/GDPRScript.h"
#include "game/ads/HideBanner.h"
#include "game/ads/NativeAds.h"
#include "game/ads/NativeAds_Controller.h"

namespace game {

void RegisterAdsTypes(engine::reflect::Registry& registry) {
  Ads::Register(registry);
  AdloadingPrompt::Register(registry);
  AdmobScript::Register(registry);
  GDPRScript::Register(registry);
  Admob_Banner::Register(registry);
  ::HideBanner::Register(registry);
  NativeAds::Register(registry);
  NativeAds_Controller::Register(registry);
  Demo::Register(registry);
}

}  // namespace game
