#pragma once
// A banner of the simulated network. A new view is shown as soon as it has loaded, unless it was hidden
// first; Hide and Show toggle it; Destroy removes it for good. A pixel position counts from the top left
// corner of the screen, as the network's SDK does. Its notices arrive at the start of a frame.
//
// Make it with std::make_shared: LoadAd hands the view to the network, which keeps only a weak handle. A
// view that is freed without Destroy leaves the screen with it.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/services/AdData.h"
#include "engine/services/AdEvent.h"

namespace engine {

class AdNetwork;

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  /// Needs a current Runtime (the network is made on first use).
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  BannerView(std::string adUnitId, AdSize size, int x, int y);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();

  /// The network's number for this view (AdNetwork::VisibleBanners, TapBanner).
  int Id() const { return m_id; }
  bool IsDestroyed() const;
  const std::string& AdUnitId() const { return m_adUnitId; }
  AdSize Size() const { return m_size; }

  AdEvent<> OnBannerAdLoaded;
  AdEvent<const AdError&> OnBannerAdLoadFailed;
  AdEvent<> OnAdImpressionRecorded;
  AdEvent<> OnAdClicked;
  AdEvent<const AdValue&> OnAdPaid;

 private:
  void Register(bool hasPosition, AdPosition position, int x, int y);
  /// The network that made this view, if it is still the current one.
  AdNetwork* Network() const;

  std::string m_adUnitId;
  AdSize m_size;
  int m_id = 0;
  std::uint64_t m_network = 0;
  bool m_destroyed = false;
};

}  // namespace engine
