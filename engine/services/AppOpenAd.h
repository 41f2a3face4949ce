/*
 * Adds the app-open kind of full-screen ad, which Load builds and hands out by callback and Show
 * puts on screen once.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/services/FullScreenAd.h"

namespace engine {

/// A full-screen ad shown when the app comes back to the foreground.
class AppOpenAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;
  static void Load(const std::string& adUnitId, AdOrientation orientation, const AdRequest& request,
                   LoadCallback done);
  void Show();
  AdOrientation Orientation() const { return m_orientation; }

 private:
  // Private, so ads come from Load, which gives them the shared_ptr owner that showing relies on.
  AppOpenAd(std::string adUnitId, AdOrientation orientation)
      : FullScreenAd(AdKind::AppOpen, std::move(adUnitId)), m_orientation(orientation) {}
  AdOrientation m_orientation;
};

}  // namespace engine
