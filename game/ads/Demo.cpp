/*
 * Maps the chosen entry of a drop-down list to one call on the shared Ads, and labels the build at
 * start. Handlers that need Ads look it up at each use and do nothing without it; destroying all
 * banners goes to the adapter directly.
 */
#include "game/ads/Demo.h"

#include "engine/reflect/Registry.h"
#include "game/ads/Ads.h"
#include "game/ads/AdmobScript.h"

namespace {

/// The chosen index of `list`, or -1 (no action) when the list is not set.
int Chosen(const engine::Ref<engine::Dropdown>& list) {
  const engine::Dropdown* dropdown = list.Get();
  return dropdown ? dropdown->value : -1;
}

}  // namespace

void Demo::Start() {
  Ads* ads = Ads::Calling.Get();
  // Without a label or a shared Ads the text stays as it was set.
  if (engine::Text* name = BuildName.Get(); name && ads)
    name->SetText(ads->apkFor == APKFor::Amazon ? "Amazon" : "Android");
}

void Demo::DropDownForIndividualAds() {
  Ads* ads = Ads::Calling.Get();
  if (!ads) return;
  switch (Chosen(IndividualDropDown)) {
    case 1: ads->ShowInterstitial(); break;
    case 2: ads->ShowRewardedAd(); break;
    case 3: ads->AdOpenAd(); break;
    case 4: ads->ShowInterstitialRewardedAd(); break;
    default: break;
  }
}

void Demo::DropDownForInHouseAds() {}

void Demo::DropDownForBanners() {
  const int index = Chosen(BannerDropDown);
  // Handled before Ads is looked up, since this action needs the adapter alone; it destroys the
  // banners rather than hiding them.
  if (index == 0) {
    if (AdmobScript* adapter = AdmobScript::instance.Get()) adapter->DestroyAllBanners();
    return;
  }
  Ads* ads = Ads::Calling.Get();
  if (!ads) return;
  // Entry 1 follows the stored banner choice, while entry 2 asks for the smart banner whatever is
  // stored.
  switch (index) {
    case 1: ads->ShowTopBanner(); break;
    case 2: ads->ShowBanner(engine::AdSize::SmartBanner, engine::AdPosition::Top); break;
    case 3: ads->ShowCustomBanner(); break;
    default: break;
  }
}

void Demo::DropDownForFernwick() {
  Ads* ads = Ads::Calling.Get();
  if (!ads) return;
  switch (Chosen(DevOpsDropDown)) {
    // ShowAds skips the ad when ads are removed or the build is Amazon; entry 1 of
    // IndividualDropDown asks for it regardless.
    case 1: ads->ShowAds(); break;
    case 2: ads->Show_Rating(); break;
    case 3: ads->More_Games(); break;
    case 4: ads->OnRatePopUp(); break;
    default: break;
  }
}

void Demo::DropDownForRewardedvideos() {
  Ads* ads = Ads::Calling.Get();
  if (!ads) return;
  switch (Chosen(RewardedvideoDropDown)) {
    // Entry 2 falls to the default and does nothing; the rewarded ad is at 3.
    case 1: ads->AdOpenAd(); break;
    case 3: ads->ShowRewardedAd(); break;
    default: break;
  }
}

void Demo::Register(engine::reflect::Registry& r) {
  r.Component<Demo>("Demo")
      .Field("IndividualDropDown", &Demo::IndividualDropDown)
      .Field("InHouseDropDown", &Demo::InHouseDropDown)
      .Field("BannerDropDown", &Demo::BannerDropDown)
      .Field("RewardedvideoDropDown", &Demo::RewardedvideoDropDown)
      .Field("DevOpsDropDown", &Demo::DevOpsDropDown)
      .Field("BuildName", &Demo::BuildName)
      .Method("DropDownForIndividualAds", &Demo::DropDownForIndividualAds)
      .Method("DropDownForInHouseAds", &Demo::DropDownForInHouseAds)
      .Method("DropDownForBanners", &Demo::DropDownForBanners)
      .Method("DropDownForFernwick", &Demo::DropDownForFernwick)
      .Method("DropDownForRewardedvideos", &Demo::DropDownForRewardedvideos);
}
