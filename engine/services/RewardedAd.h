#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/services/FullScreenAd.h"

namespace engine {

/// A full-screen video that grants a reward when watched.
class RewardedAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
  /// `onReward` runs when the ad is closed after being watched, before the closed notice.
  void Show(std::function<void(const Reward&)> onReward);

 private:
  explicit RewardedAd(std::string adUnitId) : FullScreenAd(AdKind::Rewarded, std::move(adUnitId)) {}
};

}  // namespace engine
