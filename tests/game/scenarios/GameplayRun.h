#pragma once
// A whole headless game run of one gameplay scene for scenario tests: a throw-away data folder with the
// keys a test stores before the run, the autoplay driver playing a script, and helpers that step the run
// until something shows or is logged.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameRun.h"
#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace scenario {

using Keys = std::map<std::string, int>;

class GameplayRun : public ::testing::Test {
 protected:
  explicit GameplayRun(std::string scene) : m_scene(std::move(scene)) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_root = std::filesystem::temp_directory_path() /
             ("oak-gameplay-" + std::string(test->name()) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "data");
    engine::Log::SetEchoToStderr(false);
  }
  ~GameplayRun() override {
    m_run.reset();
    std::filesystem::remove_all(m_root);
    engine::Log::SetEchoToStderr(true);
  }

  /// Starts a run of the scene with these keys stored before it, played by `script` if one is given.
  bool Start(const Keys& stored, const std::string& script = "") {
    std::ofstream prefs(m_root / "data" / "prefs.json");
    prefs << "{";
    for (auto it = stored.begin(); it != stored.end(); ++it)
      prefs << (it == stored.begin() ? "" : ", ") << '"' << it->first << "\": " << it->second;
    prefs << "}";
    prefs.close();
    oak::RunOptions o;
    o.headless = true;
    o.seed = 7;
    o.contentDir = OAK_CONTENT_DIR;
    o.dataDir = (m_root / "data").string();
    o.scene = m_scene;
    if (!script.empty()) {
      std::ofstream(m_root / "script.json") << script;
      o.autoplay = (m_root / "script.json").string();
    }
    m_run = std::make_unique<oak::GameRun>(o);
    return m_run->Start();
  }

  /// Steps frames until `done` holds, at most `seconds` of game time; false if it never did.
  bool StepUntil(const std::function<bool()>& done, double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (done()) return true;
      if (!m_run->Step()) return done();
    }
    return done();
  }
  bool StepUntilLogged(const std::string& line, double seconds) {
    return StepUntil([&] { return log.Contains(line); }, seconds);
  }
  /// Plays the script to its end; false if it failed or did not end within `seconds`.
  bool PlayScript(double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame)
      if (!m_run->Step()) break;
    oak::AutoplayDriver* driver = m_run->Driver();
    if (driver->Failed()) ADD_FAILURE() << driver->Failure();
    return driver->Finished() && !driver->Failed();
  }

  static engine::GameObject* At(const std::string& path) { return oak::AutoplayDriver::FindByPath(path); }
  static bool Shown(const std::string& path) {
    engine::GameObject* go = At(path);
    return go && go->ActiveInHierarchy();
  }
  static int Stored(const char* key) { return engine::Prefs::GetInt(key); }
  int GameplayHandle() const {
    engine::Scene* scene = engine::SceneManager::GetSceneByName(m_scene);
    return scene ? scene->Handle() : -1;
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const engine::LogLine& line : log.Lines())
      if (line.level == engine::LogLevel::Error) out.push_back(line.text);
    return out;
  }

  std::string m_scene;
  engine::LogCapture log;
  std::filesystem::path m_root;
  std::unique_ptr<oak::GameRun> m_run;
};

}  // namespace scenario
