// The oakrill command line as a developer or CI uses it.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include "tests/support/RunCommand.h"

namespace {

using Result = oaktest::CommandResult;

// Appends the arguments to the path of the built program as one command line; the result carries
// the exit status and the printed output.
Result Oakrill(const std::string& args) { return oaktest::RunCommand(std::string(OAKRILL_BINARY) + " " + args); }

// Gives an existing, empty folder. The process id keeps test processes running at the same time
// apart, and the removal clears what an earlier process with the same id left behind. Each test
// removes its folder at its end.
std::filesystem::path TempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("oak-cli-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(Commands, HelpListsEveryOption) {
  const Result r = Oakrill("--help");
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--headless", "--fps", "--seed", "--data-dir", "--content", "--scene", "--seconds", "--frames",
                             "--log", "--trace", "--autoplay", "--fullscreen", "--screenshot", "--at", "--ads-settings", "--ads", "check", "prefs", "save"})
    EXPECT_NE(r.output.find(option), std::string::npos) << option;
}

// Asks only for a non-zero status: for a frame rate of zero, two run lengths at once, a script
// that does not exist, an unknown option, and a trace file in a folder that does not exist.
TEST(Commands, BadArgumentsAreRefused) {
  EXPECT_NE(Oakrill("--fps 0").status, 0);
  EXPECT_NE(Oakrill("--frames 3 --seconds 1").status, 0);
  EXPECT_NE(Oakrill("--autoplay /no/such/script.json").status, 0);
  EXPECT_NE(Oakrill("--bogus").status, 0);
  EXPECT_NE(Oakrill("--headless --frames 1 --trace /no/such/folder/trace.txt").status, 0);
}

// Three files of different kinds are broken at once and checked by a single command, so the check
// must go on after the first broken file and report each with its own path and place.
TEST(Commands, CheckPassesOnShippedContentAndNamesEachBrokenPlace) {
  const Result good = Oakrill(std::string("check --content ") + OAK_CONTENT_DIR);
  EXPECT_EQ(good.status, 0) << good.output;

  const auto content = TempDir("content");
  std::filesystem::create_directories(content / "scenes");
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the command reads it.
  std::ofstream(content / "scenes/Broken.json") << R"({"objects": [{"components": [{"type": "SampleCounter", "target": "three"}]}]})";
  // Timelines and post-processing profiles are checked whether or not a scene uses them.
  std::filesystem::create_directories(content / "timelines");
  std::filesystem::create_directories(content / "postfx");
  std::ofstream(content / "timelines/Loose.json")
      << R"({"tracks": [{"kind": "engine::LightControlTrack", "name": "Sun", "clips": [{"start": 0, "duration": -2}]}]})";
  std::ofstream(content / "postfx/Loose.json") << R"({"saturation": "grey"})";
  const Result bad = Oakrill("check --content " + content.string());
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find((content / "scenes/Broken.json").string() +
                            ": at /objects/0/components/0/target: expected a whole number, got a string \"three\""),
            std::string::npos)
      << bad.output;
  EXPECT_NE(bad.output.find((content / "timelines/Loose.json").string() +
                            ": at /tracks/0/clips/0/duration: duration must be above 0 s, got -2 s"),
            std::string::npos)
      << bad.output;
  EXPECT_NE(bad.output.find((content / "postfx/Loose.json").string() + ": at /saturation: expected a number"),
            std::string::npos)
      << bad.output;
  std::filesystem::remove_all(content);
}

TEST(Commands, AHeadlessRunStoresPreferencesThatPrefsPrintsSorted) {
  const auto data = TempDir("data");
  // The keys are stored in reverse order so that sorted output cannot come from simply repeating
  // the file.
  std::ofstream(data / "prefs.json") << R"({"Zeta": 1, "Alpha": -3})";
  const Result run = Oakrill("--headless --quiet --frames 5 --scene Sample --content " + std::string(OAK_CONTENT_DIR) + " --data-dir " + data.string());
  EXPECT_EQ(run.status, 0) << run.output;
  const Result prefs = Oakrill("prefs --data-dir " + data.string());
  EXPECT_EQ(prefs.status, 0);
  // The whole output is compared, so the run has to keep both values and add no preference of its
  // own.
  EXPECT_EQ(prefs.output, "Alpha=-3\nZeta=1\n");
  std::filesystem::remove_all(data);
}

TEST(Commands, AnAutoplayFailureIsTheExitCode) {
  const auto dir = TempDir("fail");
  // No object is named "Nobody", so the tap cannot succeed. The command sets no --frames or
  // --seconds, which leaves the failed step to end the run.
  std::ofstream(dir / "s.json") << R"({"steps": [{"do": "tap", "path": "Nobody"}]})";
  const Result r = Oakrill("--headless --quiet --content " + std::string(OAK_CONTENT_DIR) + " --data-dir " + dir.string() +
                       " --autoplay " + (dir / "s.json").string());
  EXPECT_EQ(r.status, 1);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The steps build on each other: the first command creates the file, the second must refuse to
// replace it, and check and dump then read that same file.
TEST(Commands, SaveNewCheckAndDump) {
  const auto dir = TempDir("save");
  const std::string file = (dir / "Oakrill.Data").string();
  EXPECT_EQ(Oakrill("save new " + file).status, 0);
  EXPECT_NE(Oakrill("save new " + file).status, 0) << "an existing save is not replaced without --overwrite";
  EXPECT_EQ(Oakrill("save check " + file).status, 0);
  const Result dump = Oakrill("save dump " + file);
  EXPECT_EQ(dump.status, 0);
  // The newline closes the value, so a longer number starting with 0 does not match.
  EXPECT_NE(dump.output.find("m_PlayerData.PlayerCoins=0\n"), std::string::npos) << dump.output;

  std::ofstream(dir / "bad.Data") << "not a save file";
  const Result bad = Oakrill("save check " + (dir / "bad.Data").string());
  // A file that is not a save gives status 1 and a message with its path, while an unknown
  // subcommand only has to give a non-zero status.
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find((dir / "bad.Data").string()), std::string::npos) << bad.output;
  EXPECT_NE(Oakrill("save frobnicate " + file).status, 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
