#pragma once
// How the simulated ad network behaves and which identifiers the game uses with it. Read from a JSON
// settings file (comments allowed) and from command-line options "key=value", where a key names a value
// by its path in the file ("interstitial.fill", "consent.required"). Every value has a default: the
// defaults are the shipped test values, with every kind filled.
//
//   {
//     "seed": 7,
//     "interstitial": { "fill": 0 },          // fill: 0..1, the share of loads that bring an ad
//     "rewarded": { "loadDelay": 2.5 },        // real seconds from a load to its completion
//     "appOpen": { "failToShow": true },
//     "consent": { "required": true },
//     "clock": { "rate": 3600 }                // an hour of wall-clock time per real second
//   }

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AdData.h"

namespace engine {

struct AdKindSettings {
  /// Share of loads that bring an ad, 0..1 (drawn from the network's own seeded sequence).
  double fill = 1;
  /// Real seconds from a load request to its completion.
  double loadDelay = 0.5;
  /// Showing fails (the failed-to-show notice) instead of opening.
  bool failToShow = false;
};

struct AdNetworkSettings {
  /// Seed of the network's own random sequence (fill draws); the game's generator is not touched.
  std::uint64_t seed = 1;
  /// Real seconds from Initialize to its completion.
  double initDelay = 0.2;
  AdKindSettings banner;
  AdKindSettings interstitial;
  AdKindSettings rewarded;
  AdKindSettings rewardedInterstitial;
  AdKindSettings appOpen;

  /// Real seconds after which a shown full-screen ad closes by itself; 0: only a tap on its close
  /// button closes it (the window's setting).
  double autoCloseSeconds = 3;
  /// Real seconds from opening before a tap on the close button is taken.
  double closableAfterSeconds = 1;
  /// What a rewarded ad or rewarded interstitial grants.
  Reward reward{"coins", 10};
  /// The paid notice that follows each impression.
  AdValue paid{"USD", 1500};

  struct Consent {
    /// Whether consent is required where this device really is (debug geography Disabled).
    bool required = false;
    /// Whether a consent form is configured for the app.
    bool formAvailable = true;
    /// This device's hashed identifier, matched against the debug settings' test devices.
    std::string deviceHashedId;
    /// Non-empty: updating the consent information fails with this message.
    std::string updateError;
    /// Non-empty: loading the consent form fails with this message.
    std::string formError;
    /// Real seconds from a load of the form to its completion.
    double loadDelay = 0.2;
    /// Real seconds after which a shown form is answered by itself; 0: only a tap answers it.
    double answerAfterSeconds = 2;
  } consent;

  struct RateUs {
    /// The answer given by itself after `answerAfterSeconds` (Rated, Remind or Declined).
    RateUsState answer = RateUsState::Remind;
    /// Real seconds after which a shown popup is answered by itself; 0: only a tap answers it.
    double answerAfterSeconds = 2;
  } rateUs;

  struct Clock {
    /// The wall clock at the start of the run, in seconds since 1970 (UTC); fixed, so runs repeat.
    double start = 1704099600;  // 2024-01-01 09:00
    /// Wall-clock seconds per real second (3600 makes an app-open ad expire after 4 s).
    double rate = 1;
  } clock;

  /// Ad-unit identifiers: the network's application prefix, a 16-digit publisher number, "/" and a
  /// 10-digit unit number.
  struct Units {
    std::string banner = "ca-app-pub-3940256099942544/6300978111";
    std::string interstitial = "ca-app-pub-3940256099942544/1033173712";
    std::string rewarded = "ca-app-pub-3940256099942544/5224354917";
    std::string rewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";
    std::string appOpen = "ca-app-pub-3940256099942544/9257395921";
  } units;

  /// Store and web addresses (http, https or market addresses).
  struct Links {
    /// Completed with the application identifier.
    std::string googlePlayPrefix = "https://play.google.com/store/apps/details?id=";
    /// Completed with the application identifier.
    std::string amazonPrefix = "https://www.amazon.com/gp/mas/dl/android?p=";
    std::string moreGames = "https://play.google.com/store/apps/developer?id=Oakrill+Games";
    std::string privacy = "https://oakrill.example.com/privacy-policy.html";
  } links;

  /// The one keyword of banner requests.
  std::string bannerKeyword = "unity-admob-sample";
  /// The test device of the consent debug settings (8-4-4-4-12 hexadecimal).
  std::string consentTestDevice = "5A3C1E2B-7D4F-4A6B-9C8E-0F1D2E3C4B5A";

  /// The settings of one kind.
  AdKindSettings& Kind(AdKind kind);
  const AdKindSettings& Kind(AdKind kind) const;

  /// The defaults for a run in a window: shown ads, the consent form and the rate-us popup wait for the
  /// player's tap instead of answering by themselves.
  static AdNetworkSettings ForWindow();
  /// `base` with no fill for any kind: what the game runs with when its settings are bad.
  static AdNetworkSettings NoFill(AdNetworkSettings base);
  static AdNetworkSettings NoFill();

  /// Applies the settings file at `path` over `settings`. On any error nothing is applied, and `errors`
  /// gets one line per problem naming the file and the key.
  static bool ApplyFile(const std::filesystem::path& path, AdNetworkSettings& settings,
                        std::vector<std::string>& errors);
  /// Applies JSON text (as if read from `source`) over `settings`, all or nothing.
  static bool ApplyJsonText(std::string_view text, const std::string& source, AdNetworkSettings& settings,
                            std::vector<std::string>& errors);
  /// Applies one "key=value" option over `settings`; the value is JSON (a number, true, false) or, when it
  /// is not, a plain string. All or nothing.
  static bool ApplyOption(std::string_view option, AdNetworkSettings& settings, std::vector<std::string>& errors);

  /// `base`, then the file (when `path` is not empty), then the options in order. Every error is logged;
  /// with any error the result is NoFill(base), so the game runs with an ad network that fills nothing.
  static AdNetworkSettings Load(const std::filesystem::path& path, const std::vector<std::string>& options,
                                const AdNetworkSettings& base);
  /// Load over the defaults.
  static AdNetworkSettings Load(const std::filesystem::path& path, const std::vector<std::string>& options);

  /// True for "<prefix><16 digits>/<10 digits>" with the network's application prefix "ca-app-pub-".
  static bool IsAdUnitId(std::string_view id);
  static constexpr std::string_view kApplicationPrefix = "ca-app-pub-";
};

}  // namespace engine
