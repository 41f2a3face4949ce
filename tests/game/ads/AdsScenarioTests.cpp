// The ad objects in a headless game run, played by an autoplay script as a person would: the app-open
// ad on a return from the background, closed by a tap on its Close button, and the rate-us popup
// answered by a tap.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/GameRun.h"
#include "engine/core/Log.h"

namespace {

// The test runs the whole game without a window on a tiny content folder of its own, which holds
// one boot scene with the two ad components. An autoplay script drives the run, and its steps wait
// for log lines before they act, so the wording of those lines is part of what is tested.
// Afterwards the exit code and the captured log are checked.
class AdsScenario : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side out of each other's folder. Anything
  // left under the same name is cleared first.
  AdsScenario() : m_root(std::filesystem::temp_directory_path() / ("adscenario-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(m_root);
    // The folders must exist before the file is written, because an output stream does not create
    // them.
    std::filesystem::create_directories(m_root / "content" / "scenes");
    std::ofstream(m_root / "content" / "scenes" / "Boot.json") << R"({"objects": [
        {"id": "ads", "name": "AdManager", "components": [{"type": "AdmobScript"}, {"type": "Ads"}]}]})";
  }
  ~AdsScenario() override { std::filesystem::remove_all(m_root); }

  oak::RunOptions Options(const std::string& script) {
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the game can read it.
    std::ofstream(m_root / "script.json") << script;
    oak::RunOptions o;
    o.headless = true;
    o.contentDir = (m_root / "content").string();
    o.dataDir = (m_root / "data").string();
    o.scene = "Boot";
    o.autoplay = (m_root / "script.json").string();
    return o;
  }

  std::filesystem::path m_root;
};

TEST_F(AdsScenario, AnAppOpenAdOnReturnClosedByATapThenTheRateUsPopupAnsweredByATap) {
  engine::Log::SetEchoToStderr(false);
  // The capture is made before the run, so it also sees what is logged while the run is
  // constructed.
  engine::LogCapture log;
  oak::GameRun run(Options(R"({"steps": [
      {"when": "App Open ad loaded. Please background the app and return.", "timeout": 3},
      {"do": "background"},
      {"after": 0.2, "do": "foreground"},
      {"when": "App open ad opened.", "timeout": 2},
      {"after": 1.2, "do": "tap", "path": "AdNetwork/Overlay/FullScreenAd/Close"},
      {"when": "App open ad closed.", "timeout": 1},
      {"when": "ad network: showing the rate-us popup", "timeout": 3},
      {"after": 0.2, "do": "tap", "path": "AdNetwork/Overlay/RateUs/Rate"},
      {"when": "Rate Button pressed", "timeout": 1},
      {"do": "end"}]})"));
  EXPECT_EQ(run.Run(), 0);
  EXPECT_TRUE(log.Contains("App State is Background"));
  EXPECT_TRUE(log.Contains("open address: https://play.google.com/store/apps/details?id=com.oakrill.game"));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
  // Warnings fail the test too, and each offending line is printed as its own failure.
  for (const auto& line : log.Lines())
    if (line.level != engine::LogLevel::Info) ADD_FAILURE() << line.text;
  engine::Log::SetEchoToStderr(true);
}

}  // namespace
