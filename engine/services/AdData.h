#pragma once
// The plain values that pass between the game and the simulated ad network: ad kinds, banner sizes and
// positions, errors, rewards, paid values, requests and the consent component's parameters. Numbers that
// the network's own SDK gives these enums (consent statuses, app states, rate-us results) are kept.

#include <string>
#include <vector>

namespace engine {

enum class AdKind { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
/// "banner", "interstitial", "rewarded", "rewarded interstitial", "app open".
const char* AdKindName(AdKind kind);

/// Banner formats: Banner 320 x 50, MediumRectangle 300 x 250, SmartBanner as wide as the screen and 32,
/// 50 or 90 high (screens up to 400, up to 720, taller).
enum class AdSize { Banner, SmartBanner, MediumRectangle };
/// Where a banner sits when it is not given a pixel position.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
/// The orientation an app-open ad is made for.
enum class AdOrientation { Portrait, LandscapeLeft, LandscapeRight };

/// The application-state notice: the app went to the background (0) or came back (1).
enum class ApplicationState { Background = 0, Foreground = 1 };
/// "Background" or "Foreground".
const char* ApplicationStateName(ApplicationState state);

enum class ChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };
/// The consent component's statuses, with its numbers.
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
/// Debug geography of the consent component: test devices are treated as being in (EEA) or out of the
/// European Economic Area; Disabled uses the real place (the settings' "consent.required").
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };
/// Results of the native rate-us popup, with the plugin's numbers.
enum class RateUsState { Ok = 0, Yes = 1, No = 2, Rated = 3, Remind = 4, Declined = 5, Closed = 6 };

/// A load, show or consent failure. Codes: 0 internal, 1 invalid request, 2 network error, 3 no fill,
/// 4 the ad cannot be shown, 5 consent form error.
struct AdError {
  int code = 0;
  std::string message;
  bool operator==(const AdError&) const = default;
};

/// A paid event's value: `valueMicros` millionths of a unit of `currencyCode`.
struct AdValue {
  std::string currencyCode;
  long long valueMicros = 0;
};

/// What a rewarded kind grants when watched.
struct Reward {
  std::string type;
  double amount = 0;
};

/// Where a loaded ad came from.
struct ResponseInfo {
  std::string responseId;
  std::string adapterClassName;
  /// "{ ResponseId: <id>, Adapter: <adapter> }".
  std::string ToString() const;
};

struct AdRequest {
  std::vector<std::string> keywords;
};

struct RequestConfiguration {
  /// The network's marker for emulators in the test-device list.
  static constexpr const char* kEmulatorTestDevice = "EMULATOR";
  ChildDirectedTreatment tagForChildDirectedTreatment = ChildDirectedTreatment::Unspecified;
  std::vector<std::string> testDeviceIds;
};

/// Reported by initialisation: each mediation adapter and whether it is ready.
struct AdapterStatus {
  std::string name;
  bool ready = false;
};
struct InitializationStatus {
  std::vector<AdapterStatus> adapters;
};

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  /// Hashed device identifiers (8-4-4-4-12 hexadecimal) that the debug geography applies to.
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings consentDebugSettings;
};

}  // namespace engine
