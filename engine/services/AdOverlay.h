#pragma once
// What the ad network puts on screen, built from interface components on a canvas of its own above the
// game's: the full-screen test ad with its Close button, the visible banners, the consent form and the
// rate-us popup. The objects live under the persistent root "AdNetwork" (which also relays the engine's
// pause notices to the network), so that scene loads keep them, and their paths are fixed for autoplay
// scripts:
//
//   AdNetwork/Overlay/FullScreenAd        the ad (a tap is a click); .../FullScreenAd/Close closes it
//   AdNetwork/Overlay/Banner<id>          a banner (a tap is a click)
//   AdNetwork/Overlay/ConsentForm/Consent, .../ConsentForm/DoNotConsent
//   AdNetwork/Overlay/RateUs/Rate, .../RateUs/Remind, .../RateUs/Decline
//
// Their buttons answer both interface taps and the autoplay driver's object taps.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class AdNetwork;

class AdOverlay {
 public:
  explicit AdOverlay(AdNetwork& network) : m_network(network) {}

  /// Makes the persistent root object with its pause relay, if it is not there.
  void EnsureHost();
  /// Brings the overlay in line with what the network shows. Called at the start of each frame.
  void Sync();
  /// The engine's pause notice, from the relay.
  static void ForwardPause(bool paused);

 private:
  GameObject* Canvas();
  void SyncFullScreen(GameObject* canvas);
  void SyncBanners(GameObject* canvas);
  void SyncConsent(GameObject* canvas);
  void SyncRateUs(GameObject* canvas);

  AdNetwork& m_network;
  Ref<GameObject> m_host;
  Ref<GameObject> m_canvas;
  Ref<GameObject> m_fullScreen;
  std::uint64_t m_fullScreenFor = 0;  ///< the show the object was built for
  std::vector<std::pair<int, Ref<GameObject>>> m_banners;
  Ref<GameObject> m_consent;
  Ref<GameObject> m_rateUs;
  std::uint64_t m_rateUsFor = 0;  ///< the popup the object was built for
};

}  // namespace engine
