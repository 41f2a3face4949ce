// The sample scene played headless through the autoplay driver, as a person would play it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/Autoplay.h"
#include "app/GameRun.h"
#include "engine/app/Prefs.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Content.h"

namespace {

// Returns a path with nothing at it: old content is removed and no folder is made. Callers use it
// as the data folder or add ".json" to get a script file name.
std::string TempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("oak-app-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  return dir.string();
}

// The data folder has the same path for each test of this process, so TempDir empties it here to
// keep one run's stored data out of the next.
oak::RunOptions Options(const std::string& script) {
  oak::RunOptions o;
  o.headless = true;
  o.contentDir = OAK_CONTENT_DIR;
  o.dataDir = TempDir("data");
  o.scene = "Sample";
  o.autoplay = script;
  return o;
}

TEST(SampleScenario, TheShippedScriptPlaysTheSampleToItsEnd) {
  engine::Log::SetEchoToStderr(false);
  // Created before the run so that its lines are captured from the start.
  engine::LogCapture log;
  oak::GameRun run(Options(std::string(OAK_CONTENT_DIR) + "/autoplay/sample.json"));
  EXPECT_EQ(run.Run(), 0);
  const std::vector<std::string> expected = {"Taps 1", "Taps 2", "Jump pressed", "Taps 3", "Sample done", "Crate taps 1",
                                             "Crate taps 2"};
  // Keeps only the lines named in the expected list, in order and with repeats. Other log lines do
  // not matter, but a missing, repeated or reordered one fails the comparison.
  std::vector<std::string> game;
  for (const auto& line : log.Texts())
    if (std::find(expected.begin(), expected.end(), line) != expected.end()) game.push_back(line);
  EXPECT_EQ(game, expected);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
  engine::Log::SetEchoToStderr(true);
}

TEST(SampleScenario, TheRunStepsFrameByFrameWithTheGameState) {
  engine::Log::SetEchoToStderr(false);
  const std::string script = TempDir("script") + ".json";
  // Holds the axis from 0.5 s to 1.5 s, taps the counter three times, then waits up to 3 s for
  // "Sample done" before ending.
  std::ofstream(script) << R"({"steps": [
      {"at": 0.5, "do": "axis", "name": "Horizontal", "value": 1},
      {"at": 1.5, "do": "axis", "name": "Horizontal", "value": 0},
      {"after": 0.1, "do": "tap", "path": "Counter"},
      {"after": 0.1, "do": "tap", "path": "Counter"},
      {"after": 0.1, "do": "tap", "path": "Counter"},
      {"when": "Sample done", "timeout": 3},
      {"do": "end"}]})";
  oak::GameRun run(Options(script));
  ASSERT_TRUE(run.Start());
  // Looked up once Start has loaded the scene. Both pointers are used again after the loop, so the
  // objects have to stay alive through the run.
  engine::GameObject* mover = engine::GameObject::Find("Mover");
  engine::GameObject* door = engine::GameObject::Find("Door");
  ASSERT_TRUE(mover && door);
  while (run.Step()) {
  }
  // One second of "Horizontal" at 2 units a second, within a frame either way.
  EXPECT_NEAR(mover->GetTransform()->GetPosition().x, 2.0f, 2.0f / 60 + 1e-4f);
  EXPECT_FALSE(door->ActiveSelf());
  EXPECT_TRUE(run.Driver()->EndRequested());
  EXPECT_FALSE(run.Driver()->Failed());
  std::filesystem::remove(script);
  engine::Log::SetEchoToStderr(true);
}

TEST(SampleScenario, AWaitThatTimesOutFailsTheRun) {
  engine::Log::SetEchoToStderr(false);
  const std::string script = TempDir("timeout") + ".json";
  std::ofstream(script) << R"({"steps": [{"when": "Never said", "timeout": 0.5}, {"do": "end"}]})";
  oak::GameRun run(Options(script));
  EXPECT_EQ(run.Run(), 1);
  // Stops here if there is no driver, since the next line reads its failure text.
  ASSERT_NE(run.Driver(), nullptr);
  EXPECT_NE(run.Driver()->Failure().find("\"Never said\" did not appear in time"), std::string::npos);
  // 0.5 s is 30 frames, so 40 leaves some room and still catches a run that goes on past the
  // timeout.
  EXPECT_LT(run.Frames(), 40);  // half a second at 60 frames a second, and a frame to notice
  std::filesystem::remove(script);
  engine::Log::SetEchoToStderr(true);
}

}  // namespace
