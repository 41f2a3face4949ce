/*
 * Checks the static Application interface: which addresses it opens and how, when it announces a
 * pause, when preferences reach the disk and where the data folder lies. That state outlives a
 * single test, so the base fixture resets it before and after each one and supplies a temporary
 * folder. Addresses go through OpenURL to a recording lambda, to the log-only opener or, in the
 * desktop fixture, to a script that a real child process runs. ScopedEnv redirects the environment
 * variables that the code under test reads, and must stay alive until the calls that depend on
 * them are done.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "TempFolder.h"
#include "engine/app/Application.h"
#include "engine/app/DisplayText.h"
#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

using engine::Application;
using engine::LogCapture;
using engine::LogLevel;
using oaktest::ReadFile;
using oaktest::TempFolder;
using oaktest::WriteFile;

// Sets an environment variable for the test's lifetime and puts the old value (or its absence) back.
class ScopedEnv {
 public:
  // The old value is copied before anything is set, because the pointer from getenv may no longer
  // be valid after setenv. An empty optional removes the variable, which is different from setting
  // it to an empty string.
  ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old)
      ::setenv(m_name, m_old->c_str(), 1);
    else
      ::unsetenv(m_name);
  }

 private:
  // The pointer is kept, not the text, so the name must outlive the object; the tests pass string
  // literals.
  const char* m_name;
  std::optional<std::string> m_old;
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    Application::Reset();
  }
  // Runs before m_folder is destroyed, so a preference file opened there is closed while its
  // folder still exists.
  void TearDown() override {
    engine::Prefs::Close();
    Application::Reset();
    engine::Log::SetEchoToStderr(true);
  }
  TempFolder m_folder;
};

TEST_F(ApplicationTest, DefaultsAfterReset) {
  Application::SetIdentifier("com.example.other");
  Application::SetInternetReachability(engine::InternetReachability::NotReachable);
  Application::SetScreenSleep(engine::ScreenSleep::NeverSleep);
  Application::Quit();
  Application::Reset();
  EXPECT_EQ(Application::Identifier(), "com.oakrill.game");
  EXPECT_EQ(Application::GetInternetReachability(), engine::InternetReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(Application::GetScreenSleep(), engine::ScreenSleep::SystemSetting);
  // Pins the number behind the enumerator, so reordering the enum cannot change it unnoticed.
  EXPECT_EQ(static_cast<int>(engine::ScreenSleep::NeverSleep), -1);
  EXPECT_FALSE(Application::QuitRequested());
  EXPECT_FALSE(Application::IsPaused());
}

TEST_F(ApplicationTest, OpenURLHandsOnlyWebAndStoreAddressesToTheOpener) {
  std::vector<std::string> opened;
  Application::SetOpener([&](const std::string& address) {
    opened.push_back(address);
    return true;
  });
  struct Case {
    std::string address;
    bool opens;
  };
  const Case cases[] = {
      {"http://example.com/games", true},
      {"https://example.com/privacy?lang=en&v=2#top", true},
      {"market://details?id=com.oakrill.game", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"https://example.com/?q=$(reboot);'x'", true},  // harmless: it reaches the opener as one argument
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"http://a b", false},
      {"", false},
      {"privacy.html", false},
      {"/usr/share/doc", false},
      {"-flag", false},
      {"--help", false},
      {"http://", false},
      {"://example.com", false},
      {"market:details?id=com.oakrill.game", false},
      {"ftp://example.com", false},
      {"httpx://example.com", false},
      {" https://example.com", false},
      {"https://example.com\n", false},
      {"https://a\tb", false},
      {"https://a\x7f", false},
      {"https://例え.jp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EscapeForDisplay(c.address));
    const std::size_t before = opened.size();
    // Created anew for each case, so the warning counts start from zero.
    LogCapture log;
    EXPECT_EQ(Application::OpenURL(c.address), c.opens);
    if (c.opens) {
      ASSERT_EQ(opened.size(), before + 1);
      EXPECT_EQ(opened.back(), c.address);
      EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
    } else {
      EXPECT_EQ(opened.size(), before);
      // ASSERT and not EXPECT, because the next line reads the first log entry and there has to be
      // one.
      ASSERT_EQ(log.CountLevel(LogLevel::Warning), 1);
      const std::string& line = log.Lines().front().text;
      EXPECT_NE(line.find("\"" + engine::EscapeForDisplay(c.address) + "\""), std::string::npos) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << "the refusal must stay one log line";
    }
  }
}

TEST_F(ApplicationTest, LogOnlyOpenerStartsNothingAndSaysWhatItWouldOpen) {
  ScopedEnv path("PATH", m_folder.Path().string());  // any start attempt would fail loudly
  Application::SetOpener(Application::LogOnlyOpener());
  LogCapture log;
  EXPECT_TRUE(Application::OpenURL("https://example.com/privacy"));
  // Comparing the whole list also shows that nothing else was logged, such as a failed start.
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"open address: https://example.com/privacy"});
}

// A stand-in xdg-open that records its arguments, so the real start path runs without a desktop.
class DesktopOpenerTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    std::filesystem::create_directory(m_folder / "bin");
    const auto script = m_folder / "bin" / "xdg-open";
    // Records the number of arguments, the first argument and what standard input is connected to.
    // The script sets its own PATH because the tests replace it and readlink and mv would not be
    // found. It writes to a ".part" file and renames that, so a waiting test cannot read a
    // half-written record.
    WriteFile(script,
              "#!/bin/sh\n"
              "PATH=/usr/bin:/bin\n"
              "{ printf '%s\\n' \"$#\" \"$1\"; readlink /proc/self/fd/0; } > \"$OAK_OPENER_RECORD.part\"\n"
              "mv \"$OAK_OPENER_RECORD.part\" \"$OAK_OPENER_RECORD\"\n");
    ::chmod(script.c_str(), 0755);
  }

  // The opener runs detached, so its record appears some time after OpenURL returns.
  std::string WaitForRecord() const {
    // Polls every 20 ms for at most about ten seconds, and stops as soon as the file exists.
    for (int i = 0; i < 500 && !std::filesystem::exists(Record()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ReadFile(Record());
  }
  std::filesystem::path Record() const { return m_folder / "record.txt"; }
};

TEST_F(DesktopOpenerTest, StartsXdgOpenWithTheAddressAsItsOnlyArgument) {
  // The search has to get past a relative entry and an empty one before it reaches the folder with
  // the script.
  ScopedEnv path("PATH", "relative/bin::" + (m_folder / "bin").string());
  ScopedEnv record("OAK_OPENER_RECORD", Record().string());
  const std::string address = "https://example.com/?q=$(touch${IFS}pwned)&x='1';rm";
  LogCapture log;
  EXPECT_TRUE(Application::OpenURL(address));
  // One argument, with $(...), ${IFS} and the quotes unchanged, shows that no shell has
  // interpreted the address. The last line shows that the child reads from /dev/null and not from
  // the test's own input.
  EXPECT_EQ(WaitForRecord(), "1\n" + address + "\n/dev/null\n");
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);

  // Without this the next wait would find the first record and return it at once.
  std::filesystem::remove(Record());
  const std::string tricky = "market://details?id=a;b|c&d`e`$HOME\"f'g";
  EXPECT_TRUE(Application::OpenURL(tricky));
  EXPECT_EQ(WaitForRecord(), "1\n" + tricky + "\n/dev/null\n");
}

TEST_F(DesktopOpenerTest, MissingOpenerIsReportedAsAFailure) {
  // This folder is never created, so the search finds nothing. The failure is known before OpenURL
  // returns, so no waiting is needed here.
  ScopedEnv path("PATH", (m_folder / "empty").string());
  LogCapture log;
  EXPECT_FALSE(Application::OpenURL("https://example.com/"));
  ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
  EXPECT_NE(log.Lines().front().text.find("xdg-open was not found"), std::string::npos) << log.Lines().front().text;
}

class PauseRecorder : public engine::Behaviour {
 public:
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
  std::vector<bool> calls;
};

TEST_F(ApplicationTest, PauseNoticeIsSentOncePerChange) {
  engine::Runtime runtime;
  auto* recorder = engine::GameObject::Create("Listener")->AddComponent<PauseRecorder>();
  for (const bool paused : {true, true, false, false, true}) Application::SetPaused(paused);
  // Five calls give three notices, since the repeated true and the repeated false change nothing.
  EXPECT_EQ(recorder->calls, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(Application::IsPaused());
}

TEST_F(ApplicationTest, PausingAndQuittingWritePendingPreferences) {
  for (const bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit" : "pause");
    // The pause round leaves the application paused, so the quit round starts from a clean state.
    Application::Reset();
    TempFolder folder;
    const auto file = folder / "later" / "prefs.json";
    engine::Prefs::Open(file);
    engine::Prefs::SetInt("Cash", 30);  // fails: the folder is not there yet
    ASSERT_FALSE(std::filesystem::exists(file));
    std::filesystem::create_directory(folder / "later");
    if (quit)
      Application::Quit();
    else
      Application::SetPaused(true);
    // A second store reads the file from disk; asking the open one would give 30 even if nothing
    // had been written.
    EXPECT_EQ(engine::PrefsStore(file).GetInt("Cash"), 30);
    engine::Prefs::Close();
  }
}

TEST_F(ApplicationTest, DefaultDataFolderFollowsTheEnvironment) {
  struct Case {
    std::optional<std::string> xdgDataHome;
    std::string expected;
  };
  // An absolute XDG_DATA_HOME is used, without its trailing slashes. Unset, empty and relative
  // values all fall back to .local/share under HOME.
  const Case cases[] = {
      {"/srv/data", "/srv/data/oakrill"},
      {"/srv/data//", "/srv/data/oakrill"},
      {std::nullopt, "/home/player/.local/share/oakrill"},
      {"", "/home/player/.local/share/oakrill"},
      {"relative/data", "/home/player/.local/share/oakrill"},  // the XDG rules ignore relative paths
  };
  ScopedEnv home("HOME", "/home/player");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdgDataHome.value_or("<unset>"));
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    EXPECT_EQ(Application::DefaultDataFolder(), c.expected);
  }
}

TEST_F(ApplicationTest, DataFolderIsCreatedOnDemand) {
  // The empty last part leaves a trailing separator on the path. It has to be dropped, or
  // appending "/Oakrill.Data" to the text would give a double slash.
  Application::SetDataFolder(m_folder / "deep" / "er" / "");
  const auto folder = Application::DataFolder();
  EXPECT_EQ(folder, m_folder / "deep" / "er");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(folder.string() + "/Oakrill.Data", (m_folder / "deep" / "er" / "Oakrill.Data").string());

  ScopedEnv xdg("XDG_DATA_HOME", (m_folder / "xdg").string());
  // An empty path returns to the folder derived from the environment, so XDG_DATA_HOME is
  // redirected first to keep the new folder inside the temporary one.
  Application::SetDataFolder({});
  EXPECT_TRUE(Application::EnsureDataFolder());
  EXPECT_TRUE(std::filesystem::is_directory(m_folder / "xdg" / "oakrill"));
}

TEST_F(ApplicationTest, DataFolderThatCannotBeCreatedIsReportedOnce) {
  WriteFile(m_folder / "plain-file", "x");
  // A folder can neither take the place of a plain file nor be created beneath one, so both
  // attempts fail whatever rights the user has.
  for (const auto& blocked : {m_folder / "plain-file", m_folder / "plain-file" / "sub"}) {
    SCOPED_TRACE(blocked.string());
    Application::SetDataFolder(blocked);
    LogCapture log;
    EXPECT_FALSE(Application::EnsureDataFolder());
    EXPECT_FALSE(Application::EnsureDataFolder());
    Application::DataFolder();
    // Three calls want the folder but just the first reports the failure. Setting another folder
    // makes the report due again, as the second case needs its own error line.
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_NE(log.Lines().front().text.find("cannot create data folder '" + blocked.string() + "'"), std::string::npos)
        << log.Lines().front().text;
  }
}

}  // namespace
