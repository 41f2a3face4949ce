// The shipped gameplay script played by the oakrill command, as a developer or CI runs it, and the
// stored keys it leaves as `oakrill prefs` prints them.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include "tests/support/RunCommand.h"

namespace {

using Result = oaktest::CommandResult;

Result Oakrill(const std::string& args) { return oaktest::RunCommand(std::string(OAKRILL_BINARY) + " " + args); }

TEST(GameplayCommand, TheNextScriptWinsLevelZeroAndStoresTheNextLevelAndTheUnlock) {
  const auto data = std::filesystem::temp_directory_path() / ("oak-gameplay-next-" + std::to_string(getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  // Stored by the level selection in a whole-game run; without it, Next after any level is "the last".
  std::ofstream(data / "prefs.json") << R"({"TotalLevels": 10})";

  const std::string content = OAK_CONTENT_DIR;
  const Result run = Oakrill("--headless --scene Gameplay --content " + content + " --data-dir " + data.string() +
                             " --autoplay " + content + "/autoplay/gameplay-next.json");
  EXPECT_EQ(run.status, 0) << run.output;
  const std::size_t start = run.output.find("Pop Quiz Activity Start\n");
  const std::size_t completed = run.output.find("Pop Quiz Activity Completed\n");
  ASSERT_NE(start, std::string::npos) << run.output;
  ASSERT_NE(completed, std::string::npos) << run.output;
  EXPECT_LT(start, completed);
  EXPECT_EQ(run.output.find("autoplay:"), std::string::npos) << run.output;

  const Result prefs = Oakrill("prefs --data-dir " + data.string());
  EXPECT_EQ(prefs.status, 0);
  EXPECT_NE(prefs.output.find("Activity=1\n"), std::string::npos) << prefs.output;
  EXPECT_NE(prefs.output.find("UnlockLevel=1\n"), std::string::npos) << prefs.output;
  std::filesystem::remove_all(data);
}

TEST(GameplayCommand, TheFightScriptPlayedAfterLevelZeroWinsLevelOneAndUnlocksLevelTwo) {
  const auto data = std::filesystem::temp_directory_path() / ("oak-gameplay-fight-" + std::to_string(getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  std::ofstream(data / "prefs.json") << R"({"TotalLevels": 10})";
  const std::string content = OAK_CONTENT_DIR;
  const std::string common = " --headless --content " + content + " --data-dir " + data.string();

  // Level 0 won and Next tapped: "Activity" 1 and "UnlockLevel" 1 are stored.
  const Result quiz = Oakrill("--scene Gameplay --autoplay " + content + "/autoplay/gameplay-next.json" + common);
  ASSERT_EQ(quiz.status, 0) << quiz.output;
  // The fight, from the stored level, walked up to and fought to the end.
  const Result fight = Oakrill("--scene GameplaySchoolyard --autoplay " + content + "/autoplay/fight-win.json" + common);
  EXPECT_EQ(fight.status, 0) << fight.output;
  EXPECT_NE(fight.output.find("Schoolyard Scuffle Activity Completed\n"), std::string::npos) << fight.output;
  EXPECT_EQ(fight.output.find("Schoolyard Scuffle Activity Failed"), std::string::npos) << fight.output;
  EXPECT_EQ(fight.output.find("autoplay:"), std::string::npos) << fight.output;

  const Result prefs = Oakrill("prefs --data-dir " + data.string());
  EXPECT_NE(prefs.output.find("UnlockLevel=2\n"), std::string::npos) << prefs.output;
  EXPECT_NE(prefs.output.find("Activity=2\n"), std::string::npos) << prefs.output;
  std::filesystem::remove_all(data);
}

TEST(GameplayCommand, TheFightScriptTracedTwiceGivesTheSameTraceWithEachLogLineInItsFrame) {
  const auto root = std::filesystem::temp_directory_path() / ("oak-gameplay-trace-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  const std::string content = OAK_CONTENT_DIR;
  std::string traces[2];
  for (int run = 0; run < 2; ++run) {
    const auto data = root / ("data" + std::to_string(run));
    std::filesystem::create_directories(data);
    std::ofstream(data / "prefs.json") << R"({"Activity": 1, "UnlockLevel": 1, "TotalLevels": 10})";
    const auto trace = root / ("trace" + std::to_string(run) + ".txt");
    const Result fight = Oakrill("--headless --quiet --scene GameplaySchoolyard --content " + content + " --data-dir " +
                                 data.string() + " --autoplay " + content + "/autoplay/fight-win.json --trace " +
                                 trace.string());
    ASSERT_EQ(fight.status, 0) << fight.output;
    std::ifstream in(trace);
    traces[run].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Nothing of the run depends on addresses, the clock or the machine: the world's digests agree frame
  // by frame.
  EXPECT_EQ(traces[0], traces[1]);

  std::istringstream lines(traces[0]);
  std::string line, startedIn, completedIn;
  long long worldFrames = 0;
  for (long long frame = 0; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word, kind;
    words >> word >> frame >> kind;
    if (kind == "world") ++worldFrames;
    if (line.ends_with(" log Schoolyard Scuffle Activity Start")) startedIn = std::to_string(frame);
    if (line.ends_with(" log Schoolyard Scuffle Activity Completed")) completedIn = std::to_string(frame);
    EXPECT_EQ(line.find(" error "), std::string::npos) << line;
  }
  ASSERT_FALSE(startedIn.empty() || completedIn.empty()) << traces[0].substr(0, 2000);
  // The level starts after its environment has loaded, frames into the run, and the fight takes seconds.
  EXPECT_GT(std::stoll(startedIn), 0);
  EXPECT_GT(std::stoll(completedIn), std::stoll(startedIn) + 60);
  EXPECT_GT(worldFrames, std::stoll(completedIn));
  std::filesystem::remove_all(root);
}

}  // namespace
