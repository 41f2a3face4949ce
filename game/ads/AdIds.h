#pragma once
// The ad-unit identifiers and the two web links the game uses with the ad network. They are settings of
// the network (engine::AdNetworkSettings: "units.*", "links.moreGames", "links.privacy"), read once when
// the class is first used.

#include <string>

class AdIds {
 public:
  static inline std::string BannerId;
  static inline std::string InterstitialId;
  static inline std::string RewardedId;
  static inline std::string InterstitialRewardedId;
  static inline std::string AppOpenId;
  static inline std::string MoreGamesURL;
  static inline std::string PrivacyURL;

  /// Reads the values from the current ad network's settings (or the configured ones when there is no
  /// network yet) the first time; later calls do nothing.
  static void EnsureLoaded();
  /// Reads them again, for runs and tests that change the settings.
  static void Reload();

 private:
  static inline bool s_loaded = false;
};
