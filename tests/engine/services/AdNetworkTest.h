/*
 * Builds the surroundings that the ad tests share. The constructor resets the global application,
 * screen and input state, creates a runtime and installs the ad network in it; tests then move
 * time on by calling Frame or Run. Notices from watched ads and addresses passed to the opener
 * gather in two lists that tests read back. Since the delays are set in tenths of a second, a test
 * can tell to the frame when something is due.
 */
#pragma once
// A fresh Runtime with an ad network of known settings, stepped at 10 frames a second, and a recorder
// that notes every notice an ad raises as "<name>.<notice>".

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/BannerView.h"
#include "engine/services/FullScreenAd.h"
#include "engine/ui/Screen.h"

namespace adtest {

// With frames of 0.1 s, starting up takes two frames and a load five. The answer times of 0 leave
// consent forms and rating popups up until a test answers them.
inline engine::AdNetworkSettings QuickSettings() {
  engine::AdNetworkSettings s;
  s.initDelay = 0.2;
  for (auto kind : {engine::AdKind::Banner, engine::AdKind::Interstitial, engine::AdKind::Rewarded,
                    engine::AdKind::RewardedInterstitial, engine::AdKind::AppOpen})
    s.Kind(kind).loadDelay = 0.5;
  s.autoCloseSeconds = 3;
  s.closableAfterSeconds = 1;
  s.consent.answerAfterSeconds = 0;
  s.rateUs.answerAfterSeconds = 0;
  return s;
}

class AdNetworkTest : public ::testing::Test {
 protected:
  explicit AdNetworkTest(engine::AdNetworkSettings settings = QuickSettings()) {
    engine::Log::SetEchoToStderr(false);
    engine::Application::Reset();
    // Notes the address and reports success, so no browser is opened. The function captures this
    // and must not be used after the fixture is gone.
    engine::Application::SetOpener([this](const std::string& address) {
      opened.push_back(address);
      return true;
    });
    engine::Screen::SetSize(1280, 720);
    engine::Input::Reset();
    rt = std::make_unique<engine::Runtime>();
    network = &engine::AdNetwork::Install(*rt, settings);
  }
  ~AdNetworkTest() override {
    // Members are destroyed in reverse order, which would end events and opened before the
    // runtime. Resetting it here lets late notices still find both lists alive.
    rt.reset();
    engine::Application::Reset();
    engine::Log::SetEchoToStderr(true);
  }

  /// One frame of 0.1 s.
  void Frame() { rt->Frame(0.1); }
  /// Frames of 0.1 s until `seconds` have passed.
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 1.9 s gives 19.5, cut to 19. Without it, a product
    // just below a whole number would lose a frame.
    for (int i = 0, n = static_cast<int>(seconds * 10 + 0.5); i < n; ++i) Frame();
  }

  /// Records the ad's notices under `name`.
  void Watch(engine::FullScreenAd& ad, const std::string& name) {
    // name is captured by value because the notices arrive long after this call has returned.
    ad.OnAdFullScreenContentOpened.Add([this, name] { events.push_back(name + ".opened"); });
    ad.OnAdFullScreenContentClosed.Add([this, name] { events.push_back(name + ".closed"); });
    ad.OnAdFullScreenContentFailed.Add(
        [this, name](const engine::AdError& e) { events.push_back(name + ".failed: " + e.message); });
    ad.OnAdImpressionRecorded.Add([this, name] { events.push_back(name + ".impression"); });
    ad.OnAdClicked.Add([this, name] { events.push_back(name + ".click"); });
    ad.OnAdPaid.Add([this, name](const engine::AdValue& v) {
      events.push_back(name + ".paid " + v.currencyCode + " " + std::to_string(v.valueMicros));
    });
  }
  // Empties the list as it returns it, so each check sees what happened since the one before.
  std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

  std::unique_ptr<engine::Runtime> rt;
  engine::AdNetwork* network = nullptr;
  std::vector<std::string> events;
  std::vector<std::string> opened;
};

}  // namespace adtest
