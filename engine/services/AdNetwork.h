#pragma once
// The in-process ad network that stands in for a mobile advertising SDK, its consent component and the
// native rate-us popup. It is a subsystem of the Runtime: everything it reports (load completions, ad
// notices, the application-state notice, actions handed to the main thread) is queued and delivered at
// the start of a later frame, never inside the call that asked. Its delays are real (unscaled) seconds,
// so ads load and close while the game's time scale is 0; under the headless runner's virtual clock
// every run with the same settings and inputs gives the same results.
//
// The game reaches it through the SDK-shaped classes beside it (InterstitialAd, RewardedAd,
// RewardedInterstitialAd, AppOpenAd, BannerView, ConsentInformation, ConsentForm, RateUsPopup) and the
// calls below. What is on screen (a full-screen test ad, banners, the consent form, the rate-us popup)
// is drawn by the interface toolkit on a canvas of its own, "AdNetwork/Overlay", which the window draws
// over the game and which taps (or an autoplay script) answer.
//
// The app installs it before the first frame (Install). Made on first use otherwise, which must not
// happen inside another subsystem's hook.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/services/AdData.h"
#include "engine/services/AdNetworkSettings.h"
#include "engine/ui/Rect.h"

namespace engine {

class Runtime;
class FullScreenAd;
class BannerView;
class ConsentForm;
class AdOverlay;

class AdNetwork final : public Subsystem {
 public:
  using WallClock = std::chrono::system_clock;
  using ListenerId = std::uint32_t;

  /// The settings every network made from now on starts with (process-wide; the defaults until set).
  static void Configure(AdNetworkSettings settings);
  static const AdNetworkSettings& Configured();
  /// Adds a network to `runtime` (and, before it, the event system its buttons need). Call it before the
  /// first frame; a second call returns the network already there with its settings replaced.
  static AdNetwork& Install(Runtime& runtime, const AdNetworkSettings& settings);
  static AdNetwork& Install(Runtime& runtime) { return Install(runtime, Configured()); }
  /// The current Runtime's network (made on first use with the configured settings).
  static AdNetwork& Current();
  static AdNetwork* Existing();

  explicit AdNetwork(AdNetworkSettings settings);
  ~AdNetwork() override;
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  /// The behaviour in force; changes apply to requests made afterwards.
  AdNetworkSettings& Settings() { return m_settings; }
  const AdNetworkSettings& Settings() const { return m_settings; }

  // The SDK's own calls.
  /// Completes after the settings' initDelay; each call gets its own completion.
  void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  bool IsInitialized() const { return m_initialized; }
  void SetRequestConfiguration(RequestConfiguration configuration) { m_requestConfiguration = std::move(configuration); }
  const RequestConfiguration& GetRequestConfiguration() const { return m_requestConfiguration; }
  /// Pausing the app while a full-screen ad is up is an iOS option; this network models Android, where the
  /// game keeps running under the ad. Kept so that it can be read back.
  void SetiOSAppPauseOnBackground(bool pause) { m_iosPauseOnBackground = pause; }
  bool IOSAppPauseOnBackground() const { return m_iosPauseOnBackground; }
  /// Runs `action` at the start of the next frame.
  void ExecuteOnMainThread(std::function<void()> action);
  /// The application-state notice, fed by the engine's pause notices (Application::SetPaused). Each
  /// change is delivered at the start of the next frame, in order.
  ListenerId AddAppStateListener(std::function<void(ApplicationState)> listener);
  void RemoveAppStateListener(ListenerId id);
  /// Opens the network's diagnostic screen; `onClosed` gets no error. Logged.
  void OpenAdInspector(std::function<void(const std::optional<AdError>&)> onClosed);

  // The simulated wall clock ("local date and time"): the settings' start, plus real time times the
  // settings' rate, plus whatever AdvanceClock added.
  WallClock::time_point Now() const;
  /// Moves the wall clock on by `seconds` (a device whose clock jumps, or a test skipping hours).
  void AdvanceClock(double seconds) { m_clockOffset += seconds; }

  // What the player does to what is on screen (the overlay's buttons, autoplay scripts and tests).
  /// Closes the shown full-screen ad; refused (false) before closableAfterSeconds or with none shown.
  bool TapClose();
  /// A tap on the shown full-screen ad itself: its click notice.
  bool TapAd();
  /// A tap on a visible banner: its click notice.
  bool TapBanner(int bannerId);
  /// Answers the shown consent form (either answer obtains a decision); false when none is shown.
  bool AnswerConsentForm(bool consent);
  /// Answers the shown rate-us popup with Rated, Remind or Declined; false when none is shown.
  bool AnswerRateUs(RateUsState answer);

  // What is on screen.
  struct ShownAdInfo {
    AdKind kind;
    std::string adUnitId;
    double sinceRealtime = 0;
  };
  std::optional<ShownAdInfo> ShownAd() const;
  struct BannerInfo {
    int id = 0;
    AdSize size = AdSize::Banner;
    std::string adUnitId;
    std::vector<std::string> keywords;  ///< of the request it was loaded with
    Rect screenRect;                    ///< pixels, origin bottom left
  };
  /// Banners on screen (loaded, shown, not destroyed), in creation order.
  std::vector<BannerInfo> VisibleBanners() const;
  /// Banner views that exist (not destroyed), visible or not.
  int LiveBannerCount() const;
  bool ConsentFormShown() const { return m_consentShown.has_value(); }
  struct RateUsInfo {
    std::string title;
    std::string message;
    std::string appLink;
  };
  std::optional<RateUsInfo> RateUsShown() const;
  /// Full-screen ads loaded or being shown that have not been destroyed (to find leaks).
  int LiveFullScreenAdCount() const;

  void BeginFrame() override;

 private:
  friend class FullScreenAd;
  friend class InterstitialAd;
  friend class RewardedAd;
  friend class RewardedInterstitialAd;
  friend class AppOpenAd;
  friend class BannerView;
  friend class ConsentInformation;
  friend class ConsentForm;
  friend class RateUsPopup;
  friend class AdOverlay;

  struct Pending {
    double due = 0;
    std::uint64_t order = 0;
    std::function<void()> action;
  };
  struct Showing {
    std::shared_ptr<FullScreenAd> ad;
    std::function<void(const Reward&)> onReward;
    double since = 0;
    std::uint64_t serial = 0;
  };
  struct BannerRecord {
    int id = 0;
    std::weak_ptr<BannerView> view;
    std::string adUnitId;
    std::vector<std::string> keywords;
    AdSize size = AdSize::Banner;
    std::optional<AdPosition> position;  ///< empty: at `pixel` (from the top left, as the SDK counts)
    int pixelX = 0, pixelY = 0;
    bool loaded = false;
    bool hidden = false;
    bool destroyed = false;
    std::uint64_t loadRequest = 0;  ///< the latest load; older completions are dropped
  };
  struct ConsentShown {
    std::shared_ptr<ConsentForm> form;
    std::function<void(const std::optional<AdError>&)> onDismissed;
    double since = 0;
  };
  struct RateUsDialog {
    RateUsInfo info;
    double since = 0;
    std::uint64_t serial = 0;
  };

  static std::uint64_t NextSerial();
  double RealNow() const;
  /// Queues `action` for the first frame start at least `delaySeconds` of real time from now.
  void Queue(double delaySeconds, std::function<void()> action);
  /// One draw from the network's own sequence: true with probability `share`.
  bool Draw(double share);
  /// Why a load of this unit fails before any fill draw, if it does.
  std::optional<AdError> RequestProblem(const std::string& adUnitId) const;

  // Full-screen ads (FullScreenAd.cpp).
  void LoadFullScreen(std::shared_ptr<FullScreenAd> ad,
                      std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> done);
  void ShowFullScreen(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward);
  void CloseShown();
  void AutoClose();

  // Banners (BannerView.cpp).
  int AddBanner(BannerRecord record);
  BannerRecord* FindBanner(int id);
  const BannerRecord* FindBanner(int id) const;
  void LoadBanner(int id, const std::shared_ptr<BannerView>& view, const AdRequest& request);
  Rect BannerScreenRect(const BannerRecord& record) const;

  // Consent and rate-us (ConsentForm.cpp, RateUsPopup.cpp).
  void AutoAnswerDialogs();
  void DismissConsent();

  void OnPause(bool paused);
  void RunDue();

  AdNetworkSettings m_settings;
  const std::uint64_t m_serial;
  std::uint64_t m_random[4] = {0, 0, 0, 0};
  std::uint64_t m_nextOrder = 1;
  std::vector<Pending> m_pending;
  double m_clockOffset = 0;

  bool m_initialized = false;
  RequestConfiguration m_requestConfiguration;
  bool m_iosPauseOnBackground = false;
  std::vector<std::pair<ListenerId, std::function<void(ApplicationState)>>> m_appStateListeners;
  ListenerId m_nextListener = 1;

  std::optional<Showing> m_showing;
  std::uint64_t m_nextShow = 1;
  int m_liveFullScreen = 0;
  std::vector<BannerRecord> m_banners;
  int m_nextBannerId = 1;
  std::uint64_t m_nextLoad = 1;
  int m_nextResponse = 1;

  ConsentStatus m_consentStatus = ConsentStatus::Unknown;
  bool m_consentUpdated = false;
  bool m_consentDecided = false;  ///< the player has answered a form in this run
  std::optional<ConsentShown> m_consentShown;

  std::vector<std::pair<ListenerId, std::function<void(RateUsState)>>> m_rateUsListeners;
  std::vector<RateUsDialog> m_rateUsDialogs;  ///< the first is on screen; later ones wait their turn
  std::uint64_t m_nextDialog = 1;

  std::unique_ptr<AdOverlay> m_overlay;
};

}  // namespace engine
