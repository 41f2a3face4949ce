#pragma once
// A loaded full-screen ad of the simulated network (interstitial, rewarded, rewarded interstitial,
// app-open). An ad shows once: after it has opened, or failed to, CanShowAd is false and a new one must be
// loaded. Its notices arrive at the start of a frame after the show: opened, impression and paid; then,
// when the player (or the auto-close time) closes it, the reward of the rewarded kinds and closed. A show
// that cannot happen raises failed-to-show instead.
//
// Destroy releases the handle: it can no longer be shown. An ad that is on screen when it is destroyed
// stays until it is closed and still reports its reward and closed, since the game relies on them to
// leave the ad's state.
//
// Handles are shared pointers that may outlive the Runtime; an ad of a network that is gone cannot be
// shown and raises nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AdData.h"
#include "engine/services/AdEvent.h"

namespace engine {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  AdKind Kind() const { return m_kind; }
  const std::string& AdUnitId() const { return m_adUnitId; }
  /// Loaded, never shown, not destroyed, and its network is the current one.
  bool CanShowAd() const;
  bool IsDestroyed() const { return m_destroyed; }
  /// Releases the ad (see the file comment). Safe to call more than once.
  void Destroy();
  ResponseInfo GetResponseInfo() const { return m_response; }
  /// The keywords of the request it was loaded with.
  const std::vector<std::string>& RequestKeywords() const { return m_keywords; }

  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;
  AdEvent<const AdError&> OnAdFullScreenContentFailed;
  AdEvent<> OnAdImpressionRecorded;
  AdEvent<> OnAdClicked;
  AdEvent<const AdValue&> OnAdPaid;

 protected:
  FullScreenAd(AdKind kind, std::string adUnitId);
  /// Loads `ad` on the current network with `request`; `done` gets it back, or an error.
  static void Load(std::shared_ptr<FullScreenAd> ad, const AdRequest& request,
                   std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> done);
  /// Load for a kind: hands the ad back as a T.
  template <class T>
  static void LoadAs(std::shared_ptr<T> ad, const AdRequest& request,
                     std::function<void(std::shared_ptr<T>, std::optional<AdError>)> done) {
    Load(std::move(ad), request,
         [done = std::move(done)](std::shared_ptr<FullScreenAd> loaded, std::optional<AdError> error) {
           if (done) done(std::static_pointer_cast<T>(std::move(loaded)), std::move(error));
         });
  }
  void ShowWithReward(std::function<void(const Reward&)> onReward);

 private:
  friend class AdNetwork;
  enum class State { Loading, Loaded, Used };

  AdKind m_kind;
  std::string m_adUnitId;
  std::uint64_t m_network = 0;  ///< serial of the network that loaded it
  State m_state = State::Loading;
  bool m_destroyed = false;
  bool m_counted = false;  ///< counted among the network's live ads
  ResponseInfo m_response;
  std::vector<std::string> m_keywords;
};

}  // namespace engine
