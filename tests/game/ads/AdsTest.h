#pragma once
// A fresh Runtime with a quick simulated ad network, in-memory preferences, a recording address opener
// and the log captured; builders for the boot scene's ad objects. Frames are 0.1 s.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/services/AdNetwork.h"
#include "engine/ui/Screen.h"
#include "game/ads/AdIds.h"
#include "game/ads/AdloadingPrompt.h"
#include "game/ads/AdmobScript.h"
#include "game/ads/Ads.h"

namespace adstest {

inline engine::AdNetworkSettings QuickSettings() {
  engine::AdNetworkSettings s;
  for (auto kind : {engine::AdKind::Banner, engine::AdKind::Interstitial, engine::AdKind::Rewarded,
                    engine::AdKind::RewardedInterstitial, engine::AdKind::AppOpen})
    s.Kind(kind).loadDelay = 0.5;
  s.initDelay = 0.2;
  s.autoCloseSeconds = 3;
  s.consent.loadDelay = 0.2;
  s.consent.answerAfterSeconds = 0;  // tests answer dialogs themselves
  s.rateUs.answerAfterSeconds = 0;
  return s;
}

class AdsTest : public ::testing::Test {
 protected:
  explicit AdsTest(engine::AdNetworkSettings settings = QuickSettings()) {
    engine::Log::SetEchoToStderr(false);
    engine::Application::Reset();
    engine::Application::SetOpener([this](const std::string& address) {
      opened.push_back(address);
      return true;
    });
    engine::Prefs::OpenInMemory();
    engine::Screen::SetSize(1280, 720);
    engine::Input::Reset();
    rt = std::make_unique<engine::Runtime>();
    network = &engine::AdNetwork::Install(*rt, settings);
    AdIds::Reload();
    log = std::make_unique<engine::LogCapture>();
  }
  ~AdsTest() override {
    log.reset();
    rt.reset();
    AdmobScript::rewardedAd.reset();  // a static handle: it would carry into the next test
    engine::Prefs::Close();
    engine::Application::Reset();
    engine::Log::SetEchoToStderr(true);
  }

  void Frame() { rt->Frame(0.1); }
  void Run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 10 + 0.5); i < n; ++i) Frame();
  }

  /// The boot scene's ad object: the adapter, then the facade with these fields, made live together.
  engine::GameObject* MakeAdObjects(APKFor apk = APKFor::Android, BannerType banner = BannerType::Banner) {
    engine::GameObject* go = rt->CreateStaged("AdManager", nullptr);
    adapter = go->AddComponent<AdmobScript>();
    ads = go->AddComponent<Ads>();
    ads->apkFor = apk;
    ads->defaultBannerType = banner;
    rt->GoLive({go});
    return go;
  }
  /// A loading prompt whose `Loading` object starts inactive.
  engine::GameObject* MakePrompt() {
    engine::GameObject* loading = engine::GameObject::Create("Loading");
    loading->SetActive(false);
    engine::GameObject* go = engine::GameObject::Create("Prompt");
    go->AddComponent<AdloadingPrompt>()->Loading = loading;
    return loading;
  }
  /// Ad objects made, started, and every first load in.
  void StartAds(APKFor apk = APKFor::Android, BannerType banner = BannerType::Banner) {
    MakeAdObjects(apk, banner);
    Run(0.6);
  }
  /// A round trip to the background and back, with a frame in each.
  void BackgroundAndReturn() {
    engine::Application::SetPaused(true);
    Frame();
    engine::Application::SetPaused(false);
    Frame();
    Frame();  // the adapter hands the show to the main thread
  }

  int Count(const std::string& line) const { return log->Count(line); }
  /// Lines starting with `prefix`.
  int CountStarting(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : log->Lines()) n += l.text.rfind(prefix, 0) == 0;
    return n;
  }
  bool LoggedAs(const std::string& line, engine::LogLevel level) const {
    for (const auto& l : log->Lines())
      if (l.text == line) return l.level == level;
    return false;
  }
  std::optional<engine::AdKind> Shown() const {
    auto shown = network->ShownAd();
    return shown ? std::optional(shown->kind) : std::nullopt;
  }

  std::unique_ptr<engine::Runtime> rt;
  engine::AdNetwork* network = nullptr;
  std::unique_ptr<engine::LogCapture> log;
  std::vector<std::string> opened;
  AdmobScript* adapter = nullptr;
  Ads* ads = nullptr;
};

}  // namespace adstest
