#pragma once
// The ad test panel: every kind of ad and store link can be triggered from its drop-down lists. Each
// handler reads its list's chosen index; indexes without an action do nothing.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

namespace engine::reflect {
class Registry;
}

class Demo final : public engine::Behaviour {
 public:
  engine::Ref<engine::Dropdown> IndividualDropDown;
  engine::Ref<engine::Dropdown> InHouseDropDown;
  engine::Ref<engine::Dropdown> BannerDropDown;
  engine::Ref<engine::Dropdown> RewardedvideoDropDown;
  engine::Ref<engine::Dropdown> DevOpsDropDown;
  /// Shows the store of the build ("Android" or "Amazon").
  engine::Ref<engine::Text> BuildName;

  void DropDownForIndividualAds();
  void DropDownForInHouseAds();
  void DropDownForBanners();
  void DropDownForFernwick();
  void DropDownForRewardedvideos();

  void Start() override;

  static void Register(engine::reflect::Registry& r);
};
