#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/services/FullScreenAd.h"

namespace engine {

/// A full-screen ad shown between levels.
class InterstitialAd final : public FullScreenAd {
 public:
  /// Gets the ad, or an error (and no ad), at the start of a frame after the settings' load delay.
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
  void Show();

 private:
  explicit InterstitialAd(std::string adUnitId) : FullScreenAd(AdKind::Interstitial, std::move(adUnitId)) {}
};

}  // namespace engine
