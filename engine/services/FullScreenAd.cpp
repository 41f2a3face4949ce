/*
 * Carries a full-screen ad through its single use: a load makes it Loaded, a show makes it Used,
 * and closing pays out the reward. The kinds differ in little more than what they pass to the
 * shared Load and ShowWithReward, which hand over to the network. The network allows one ad on
 * screen at a time, held in m_showing, and raises events through its queue. Ads and network find
 * each other by serial, so that a handle left from an earlier network has no effect on the current
 * one.
 */
#include "engine/services/FullScreenAd.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/AppOpenAd.h"
#include "engine/services/InterstitialAd.h"
#include "engine/services/RewardedAd.h"
#include "engine/services/RewardedInterstitialAd.h"

namespace engine {

FullScreenAd::FullScreenAd(AdKind kind, std::string adUnitId) : m_kind(kind), m_adUnitId(std::move(adUnitId)) {}

FullScreenAd::~FullScreenAd() {
  // Destroy clears m_counted, so an ad destroyed first and freed later is taken off the live count
  // once.
  if (m_counted)
    if (AdNetwork* network = AdNetwork::Existing(); network && network->m_serial == m_network)
      --network->m_liveFullScreen;
}

bool FullScreenAd::CanShowAd() const {
  const AdNetwork* network = AdNetwork::Existing();
  return network && network->m_serial == m_network && m_state == State::Loaded && !m_destroyed;
}

void FullScreenAd::Destroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  if (m_counted) {
    m_counted = false;
    if (AdNetwork* network = AdNetwork::Existing(); network && network->m_serial == m_network)
      --network->m_liveFullScreen;
  }
}

void FullScreenAd::Load(std::shared_ptr<FullScreenAd> ad, const AdRequest& request,
                        std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> done) {
  ad->m_keywords = request.keywords;
  AdNetwork::Current().LoadFullScreen(std::move(ad), std::move(done));
}

// The callback is null for the kinds without a reward, and CloseShown skips it then.
void FullScreenAd::ShowWithReward(std::function<void(const Reward&)> onReward) {
  AdNetwork* network = AdNetwork::Existing();
  if (!network || network->m_serial != m_network) return;  // its network is gone: nothing can answer
  network->ShowFullScreen(shared_from_this(), std::move(onReward));
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done) {
  LoadAs(std::shared_ptr<InterstitialAd>(new InterstitialAd(adUnitId)), request, std::move(done));
}
void InterstitialAd::Show() { ShowWithReward(nullptr); }

void RewardedAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done) {
  LoadAs(std::shared_ptr<RewardedAd>(new RewardedAd(adUnitId)), request, std::move(done));
}
void RewardedAd::Show(std::function<void(const Reward&)> onReward) {
  // A rewarded show always has a reward path, so that the network treats it as a rewarded kind.
  ShowWithReward(onReward ? std::move(onReward) : [](const Reward&) {});
}

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done) {
  LoadAs(std::shared_ptr<RewardedInterstitialAd>(new RewardedInterstitialAd(adUnitId)), request, std::move(done));
}
void RewardedInterstitialAd::Show(std::function<void(const Reward&)> onReward) {
  ShowWithReward(onReward ? std::move(onReward) : [](const Reward&) {});
}

void AppOpenAd::Load(const std::string& adUnitId, AdOrientation orientation, const AdRequest& request,
                     LoadCallback done) {
  // Uses new because the constructor is private, which std::make_shared could not reach.
  LoadAs(std::shared_ptr<AppOpenAd>(new AppOpenAd(adUnitId, orientation)), request, std::move(done));
}
void AppOpenAd::Show() { ShowWithReward(nullptr); }

// ---- The network's side -------------------------------------------------------------------------------

void AdNetwork::LoadFullScreen(std::shared_ptr<FullScreenAd> ad,
                               std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> done) {
  ad->m_network = m_serial;
  const AdKindSettings& kind = m_settings.Kind(ad->m_kind);
  std::optional<AdError> error = RequestProblem(ad->m_adUnitId);
  // Every request takes one draw, so that a request that fails early does not shift later fills.
  const bool filled = Draw(kind.fill);
  if (!error && !filled) error = AdError{3, "No fill."};
  if (!error) {
    ad->m_response = {"sim-" + std::to_string(m_nextResponse++), "engine.SimulatedAdNetwork"};
    ad->m_counted = true;
    // A request that will succeed counts as live from now, before its callback runs; a failed one
    // is not counted. The m_counted flag makes sure that Destroy or the destructor takes it off
    // again.
    ++m_liveFullScreen;
  }
  // The queued callback owns the ad until delivery, since the caller has no handle yet. On an
  // error the caller gets null and the ad is freed with the callback.
  Queue(kind.loadDelay, [ad = std::move(ad), done = std::move(done), error = std::move(error)]() mutable {
    if (!error && !ad->m_destroyed) ad->m_state = FullScreenAd::State::Loaded;
    if (done) {
      if (error)
        done(nullptr, std::move(error));
      else
        done(std::move(ad), std::nullopt);
    }
  });
}

void AdNetwork::ShowFullScreen(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward) {
  std::optional<AdError> problem;
  if (ad->m_destroyed)
    problem = AdError{4, "The ad has been destroyed."};
  else if (ad->m_state == FullScreenAd::State::Loading)
    problem = AdError{4, "The ad has not finished loading."};
  else if (ad->m_state == FullScreenAd::State::Used)
    problem = AdError{4, "The ad has already been shown."};
  else if (m_showing)
    problem = AdError{4, "Another full-screen ad is on screen."};
  else if (m_settings.Kind(ad->m_kind).failToShow)
    problem = AdError{4, "The ad failed to show."};
  // Comes after the checks, which need the old state, and applies to failures too: a loaded ad
  // refused because another is on screen is used up and must be loaded anew. An ad still loading
  // keeps its state and can be shown later.
  if (ad->m_state == FullScreenAd::State::Loaded) ad->m_state = FullScreenAd::State::Used;

  if (problem) {
    Queue(0, [ad, error = *problem] { ad->OnAdFullScreenContentFailed.Raise(error); });
    return;
  }
  // Holds a shared_ptr, so the ad lives until it is closed even if the game lets go of it.
  m_showing = Showing{ad, std::move(onReward), RealNow(), m_nextShow++};
  Log::Info(std::string("ad network: showing a test ") + AdKindName(ad->m_kind) + " ad");
  const AdValue paid = m_settings.paid;
  Queue(0, [ad, paid] {
    ad->OnAdFullScreenContentOpened.Raise();
    ad->OnAdImpressionRecorded.Raise();
    ad->OnAdPaid.Raise(paid);
  });
}

bool AdNetwork::TapClose() {
  if (!m_showing) return false;
  // Too early a tap is refused: with closableAfterSeconds at 5, a tap after 3 seconds returns
  // false and the ad stays. The slack forgives a tap that is early by a rounding error.
  if (RealNow() - m_showing->since < m_settings.closableAfterSeconds - kTimeSlackSeconds) return false;
  CloseShown();
  return true;
}

bool AdNetwork::TapAd() {
  if (!m_showing) return false;
  // A click leaves the ad on screen; closing is a separate step.
  Queue(0, [ad = m_showing->ad] { ad->OnAdClicked.Raise(); });
  return true;
}

void AdNetwork::AutoClose() {
  // An autoCloseSeconds of zero or less leaves the ad up until TapClose.
  if (m_showing && m_settings.autoCloseSeconds > 0 &&
      RealNow() - m_showing->since >= m_settings.autoCloseSeconds - kTimeSlackSeconds)
    CloseShown();
}

void AdNetwork::CloseShown() {
  // Needs an ad on screen. The record is moved out and cleared at once, so the next ad can be
  // shown before the closing events have gone out, and the moved copy keeps the ad alive for them.
  Showing shown = std::move(*m_showing);
  m_showing.reset();
  Log::Info(std::string("ad network: closed the test ") + AdKindName(shown.ad->m_kind) + " ad");
  Queue(0, [shown = std::move(shown), reward = m_settings.reward] {
    // The reward comes before the closed event, so a handler for closing can already see whether
    // it was earned.
    if (shown.onReward) shown.onReward(reward);
    shown.ad->OnAdFullScreenContentClosed.Raise();
  });
}

std::optional<AdNetwork::ShownAdInfo> AdNetwork::ShownAd() const {
  if (!m_showing) return std::nullopt;
  return ShownAdInfo{m_showing->ad->m_kind, m_showing->ad->m_adUnitId, m_showing->since};
}

}  // namespace engine
