/*
 * Copies the ad units and links from the network's settings into static strings, once through
 * EnsureLoaded and again on each Reload.
 */
#include "game/ads/AdIds.h"

#include "engine/services/AdNetwork.h"

void AdIds::EnsureLoaded() {
  if (!s_loaded) Reload();
}

void AdIds::Reload() {
  const engine::AdNetwork* network = engine::AdNetwork::Existing();
  const engine::AdNetworkSettings& s = network ? network->Settings() : engine::AdNetwork::Configured();
  // These are copies, so a later change to the settings shows only after Reload.
  BannerId = s.units.banner;
  InterstitialId = s.units.interstitial;
  RewardedId = s.units.rewarded;
  InterstitialRewardedId = s.units.rewardedInterstitial;
  AppOpenId = s.units.appOpen;
  MoreGamesURL = s.links.moreGames;
  PrivacyURL = s.links.privacy;
  s_loaded = true;
}
