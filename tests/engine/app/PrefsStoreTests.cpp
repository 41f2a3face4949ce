/*
 * Tests the integer preferences store against real files: what a new store reads back after values
 * are set, deleted, damaged on disk or only half written. The usual pattern is to change one
 * PrefsStore and then build a second on the same path, which sees just what reached the disk.
 * LogCapture supplies the error lines, so their wording and number are checked too. The last two
 * tests go through the static Prefs functions, whose state outlives a test unless TearDown closes
 * it.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "TempFolder.h"
#include "engine/app/Application.h"
#include "engine/app/AtomicFile.h"
#include "engine/app/Prefs.h"
#include "engine/app/PrefsStore.h"
#include "engine/core/Log.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PrefsEntry;
using engine::PrefsStore;
using oaktest::ReadFile;
using oaktest::TempFolder;
using oaktest::WriteFile;

// The folder is a member, so it is removed only after TearDown has closed the static store, which
// may be using a file in it.
class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetEchoToStderr(false); }
  void TearDown() override {
    engine::Prefs::Close();
    engine::Application::Reset();
    engine::Log::SetEchoToStderr(true);
  }

  std::filesystem::path File() const { return m_folder / "prefs.json"; }
  // Returns the first error line. The placeholder makes a later find fail with readable output
  // when nothing was logged.
  std::string ErrorText(const LogCapture& log) const {
    for (const auto& line : log.Lines())
      if (line.level == LogLevel::Error) return line.text;
    return "<no error>";
  }

  TempFolder m_folder;
};

// Keys that a careless writer would mangle: quotes, backslashes, line breaks, an embedded NUL, non-ASCII,
// the empty key.
const std::string kAwkwardKeys[] = {"Activity",
                                    "with \"quotes\", \\ and\nline break",
                                    std::string("nul\0inside", 10),
                                    "Ünïcode ключ 鍵",
                                    "",
                                    "a=b"};

TEST_F(PrefsStoreTest, ValuesAreOnDiskAtOnceAndSurviveARestart) {
  {
    PrefsStore writer(File());
    int value = -3;
    // The keys get -3 to 2 in array order: the one with the NUL gets -1, the non-ASCII one 0, the
    // empty one 1 and "a=b" 2.
    for (const std::string& key : kAwkwardKeys) writer.SetInt(key, value++);
    writer.SetInt("Max", 2147483647);
    // Written as a subtraction because the literal 2147483648 does not fit an int.
    writer.SetInt("Min", -2147483647 - 1);
    writer.SetInt("Activity", 40);  // overwrite

    // A second store opened while the first is still alive reads what a crash right now would leave.
    PrefsStore reader(File());
    EXPECT_EQ(reader.Entries(), writer.Entries());
    EXPECT_EQ(reader.GetInt("Activity"), 40);
    EXPECT_EQ(reader.GetInt(std::string("nul\0inside", 10)), -1);
    // A writer that cut the key at its NUL byte would have stored -1 under this name.
    EXPECT_EQ(reader.GetInt("nul"), 0);
    EXPECT_EQ(reader.GetInt("Min"), -2147483647 - 1);
  }
  // A crash in the middle of a write leaves the temporary file behind; it must not disturb the next run.
  WriteFile(engine::AtomicTempFile(File()), "{\"Activity\": 9");
  LogCapture log;
  PrefsStore restarted(File());
  EXPECT_EQ(restarted.GetInt("Activity"), 40);
  EXPECT_EQ(restarted.GetInt("Ünïcode ключ 鍵"), 0);
  EXPECT_EQ(restarted.GetInt(""), 1);
  // The six awkward keys plus Max and Min make 8; overwriting Activity must not add a second
  // entry.
  EXPECT_EQ(restarted.Entries().size(), std::size(kAwkwardKeys) + 2);
  // Saving has to work too while the stale temporary file is still there.
  restarted.SetInt("Cash", 5);
  EXPECT_EQ(PrefsStore(File()).GetInt("Cash"), 5);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(PrefsStoreTest, AbsentKeyReadsZeroOrTheGivenDefault) {
  PrefsStore store(File());
  EXPECT_EQ(store.GetInt("Activity"), 0);
  EXPECT_EQ(store.GetInt("Activity", 7), 7);
  EXPECT_FALSE(store.HasKey("Activity"));
  EXPECT_FALSE(std::filesystem::exists(File())) << "opening or reading must not create the file";

  store.SetInt("Activity", 0);  // a stored 0 is a value, not an absence
  EXPECT_TRUE(PrefsStore(File()).HasKey("Activity"));
  EXPECT_EQ(PrefsStore(File()).GetInt("Activity", 7), 0);
}

TEST_F(PrefsStoreTest, DeletionsAreStored) {
  PrefsStore store(File());
  for (const char* key : {"Activity", "Cash", "UnlockLevel"}) store.SetInt(key, 1);
  store.DeleteKey("Cash");
  store.DeleteKey("NeverWritten");
  // Entries come back in key order, and deleting a key that was never written changes nothing.
  EXPECT_EQ(PrefsStore(File()).Entries(), (std::vector<PrefsEntry>{{"Activity", 1}, {"UnlockLevel", 1}}));

  store.DeleteAll();
  PrefsStore reopened(File());
  EXPECT_TRUE(reopened.Entries().empty());
  EXPECT_FALSE(reopened.HasKey("Activity"));
  EXPECT_EQ(reopened.GetInt("UnlockLevel"), 0);
}

TEST_F(PrefsStoreTest, DamagedFileIsSetAsideReportedAndNothingOfItIsApplied) {
  struct Case {
    std::string contents;
    std::string problem;  // part of the error line
  };
  // The first text has 11 characters, so the parser reports column 12, just past its end. The two
  // large numbers lie one beyond either end of the int range. Some cases pair a valid entry with a
  // bad one, before or after it, to show that the valid one is dropped as well.
  const Case cases[] = {
      {"{\"Cash\": 5,", "parse error at line 1, column 12"},
      {"", "parse error"},
      {"{\"Cash\": 5} // trailing comment", "parse error"},
      {"{\"\xff\": 1}", "parse error"},
      {"[1, 2]", "expected a JSON object of key to integer, found an array"},
      {"17", "expected a JSON object of key to integer, found a number"},
      {"{\"Cash\": \"5\"}", "value of key \"Cash\" is a string, expected an integer"},
      {"{\"Activity\": 1.5, \"Cash\": 5}", "value of key \"Activity\" is the number 1.5, expected an integer"},
      {"{\"Cash\": 5, \"NewGame\": true}", "value of key \"NewGame\" is a boolean"},
      {"{\"Cash\": null}", "value of key \"Cash\" is null"},
      {"{\"Cash\": [1]}", "value of key \"Cash\" is an array"},
      {"{\"Cash\": 2147483648}", "value of key \"Cash\" (2147483648) is outside the integer range"},
      {"{\"Cash\": -2147483649}", "value of key \"Cash\" (-2147483649) is outside the integer range"},
      {"{\"line\\nbreak\": \"x\"}", "value of key \"line\\nbreak\" is a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    // A new folder for each case, so the number in the name of the set-aside copy starts at 1 each
    // time.
    TempFolder folder;
    const auto file = folder / "prefs.json";
    const auto aside = folder / "prefs.json.damaged-1";
    WriteFile(file, c.contents);

    LogCapture log;
    PrefsStore store(file);
    EXPECT_TRUE(store.Entries().empty());
    // Exactly one error, even though the file is both refused and moved.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    const std::string error = ErrorText(log);
    EXPECT_NE(error.find("'" + file.string() + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    EXPECT_NE(error.find(aside.string()), std::string::npos) << error;
    EXPECT_EQ(ReadFile(aside), c.contents);
    EXPECT_FALSE(std::filesystem::exists(file));

    // The store stays usable after the damage: this write creates a new file and must leave the
    // copy alone.
    store.SetInt("Activity", 2);
    EXPECT_EQ(PrefsStore(file).Entries(), (std::vector<PrefsEntry>{{"Activity", 2}}));
    EXPECT_EQ(ReadFile(aside), c.contents);
  }
}

TEST_F(PrefsStoreTest, EachDamagedFileKeepsItsOwnCopy) {
  WriteFile(File(), "first damage");
  // Opening alone sets the file aside. The braces matter: with parentheses this statement would
  // declare a function named File.
  PrefsStore{File()};
  WriteFile(File(), "{\"Cash\": \"second damage\"}");
  PrefsStore{File()};
  EXPECT_EQ(ReadFile(m_folder / "prefs.json.damaged-1"), "first damage");
  EXPECT_EQ(ReadFile(m_folder / "prefs.json.damaged-2"), "{\"Cash\": \"second damage\"}");
}

// Caps the size of files this process may write, so the kernel fails a write part-way through. Unlike a
// read-only folder this also fails for root.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit is set, since the default action of SIGXFSZ ends the
  // process.
  explicit FileSizeLimit(rlim_t bytes) {
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // EFBIG instead of being killed
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limited = m_old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can raise
    // the soft one again without privileges.
    limited.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  }
  // Undone in reverse order: the limit goes first, so no write can meet it with the old handler
  // back in place.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
  }

 private:
  rlimit m_old{};
  void (*m_oldHandler)(int) = nullptr;
};

TEST_F(PrefsStoreTest, WriteFailingMidwayLeavesTheOldFileAndIsRetried) {
  PrefsStore store(File());
  store.SetInt("Cash", 5);
  const std::string before = ReadFile(File());
  // The old contents must fit under the limit, while the new ones, with a key of 300 characters,
  // cannot.
  ASSERT_LT(before.size(), 48u);
  const std::string longKey(300, 'k');

  LogCapture log;
  bool saved = true;
  {
    FileSizeLimit limit(48);  // room for part of the new contents only
    store.SetInt(longKey, 1);
    // The result is checked only after the scope ends, because the limit holds for the whole
    // process and would also hit test output redirected to a file.
    saved = store.Save();
  }
  EXPECT_FALSE(saved);
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_EQ(ReadFile(File()), before);
  EXPECT_FALSE(std::filesystem::exists(engine::AtomicTempFile(File())));
  // Not an exact count, because both SetInt and Save attempted the write.
  ASSERT_GE(log.CountLevel(LogLevel::Error), 1);
  const std::string error = ErrorText(log);
  EXPECT_NE(error.find("'" + File().string() + "'"), std::string::npos) << error;
  EXPECT_NE(error.find("writing"), std::string::npos) << error;
  EXPECT_EQ(store.GetInt(longKey), 1) << "the value stays for the rest of the run";
  EXPECT_EQ(PrefsStore(File()).Entries(), (std::vector<PrefsEntry>{{"Cash", 5}}));

  // With the limit lifted, the same store writes the pending value without it being set again.
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.HasUnsavedChanges());
  EXPECT_EQ(PrefsStore(File()).GetInt(longKey), 1);
}

TEST_F(PrefsStoreTest, KeyThatIsNotUtf8IsRefused) {
  PrefsStore store(File());
  LogCapture log;
  // The bytes 0xFF and 0xFE never occur in valid UTF-8. The key is refused before anything is
  // stored, so no file appears either.
  store.SetInt("bad\xff\xfe", 1);
  EXPECT_FALSE(store.HasKey("bad\xff\xfe"));
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  EXPECT_NE(ErrorText(log).find("\"bad\xff\xfe\""), std::string::npos) << ErrorText(log);
}

TEST_F(PrefsStoreTest, ListingIsKeyEqualsValueLinesSortedByKey) {
  engine::Prefs::OpenInMemory();
  engine::Prefs::SetInt("b", 2);
  engine::Prefs::SetInt("line\nbreak", 3);
  engine::Prefs::SetInt("a=b", 4);
  engine::Prefs::SetInt("Cash", -10);
  engine::Prefs::SetInt("a", 1);
  // The order is by byte value: 'C' (0x43) comes before 'a' (0x61), and "a" before the longer
  // "a=b". The line break is escaped so that each entry keeps to one line.
  EXPECT_EQ(engine::Prefs::Listing(), "Cash=-10\na=1\na=b=4\nb=2\nline\\nbreak=3\n");
  engine::Prefs::DeleteAll();
  EXPECT_EQ(engine::Prefs::Listing(), "");
}

TEST_F(PrefsStoreTest, StaticApiUsesTheStoreOpenedInTheDataFolder) {
  // Neither folder exists yet, so the calls below must create both for the value to be found
  // again.
  engine::Application::SetDataFolder(m_folder / "nested" / "data");
  engine::Prefs::OpenInDataFolder();
  engine::Prefs::SetInt("Activity", 3);
  engine::Prefs::SetInt("Cash", 120);
  engine::Prefs::DeleteKey("Cash");
  engine::Prefs::Close();
  EXPECT_EQ(engine::Prefs::Store(), nullptr);

  const auto file = m_folder / "nested" / "data" / "prefs.json";
  engine::Prefs::Open(file);
  EXPECT_EQ(engine::Prefs::GetInt("Activity"), 3);
  EXPECT_FALSE(engine::Prefs::HasKey("Cash"));
  engine::Prefs::DeleteAll();
  engine::Prefs::Open(file);  // reopening replaces the store
  EXPECT_TRUE(engine::Prefs::Entries().empty());
}

}  // namespace
