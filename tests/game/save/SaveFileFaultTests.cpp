// What the save data does when the disk does not cooperate: a write that fails midway keeps the previous
// file and the data in memory; a file that cannot be read is moved aside and the run starts from the
// default content; a load that finds nothing keeps what is in memory.

#include "tests/game/save/SaveTestSupport.h"

#include <signal.h>
#include <sys/resource.h>

#include "engine/nrbf/SaveFile.h"

using namespace savetest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

/// Makes every file write of this process fail once a file would grow past `bytes`, for its lifetime.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    m_previous = ::signal(SIGXFSZ, SIG_IGN);  // so the write fails with EFBIG instead of ending the process
    rlimit small = m_saved;
    small.rlim_cur = bytes;
    m_ok = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    ::signal(SIGXFSZ, m_previous);
  }
  bool Ok() const { return m_ok; }

 private:
  rlimit m_saved{};
  void (*m_previous)(int) = nullptr;
  bool m_ok = false;
};

using SaveFileFaults = SaveTest;

TEST_F(SaveFileFaults, AWriteThatFailsMidwayKeepsThePreviousFileAndTheDataInMemory) {
  DataManager* data = StartDataManager();
  data->SetCoins(30, nullptr);
  const Bytes previous = FileBytes(SavePath());
  log.Clear();
  {
    FileSizeLimit limit(previous.size() / 2);  // part of the new file reaches the disk, then the write fails
    ASSERT_TRUE(limit.Ok());
    data->SetCoins(10, nullptr);
  }
  EXPECT_EQ(FileBytes(SavePath()), previous);
  EXPECT_THAT(FolderNames(), ElementsAre("Oakrill.Data")) << "no temporary file left behind";
  const std::vector<std::string> errors = Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("cannot write the save file"));
  EXPECT_THAT(errors[0], HasSubstr("File too large"));
  EXPECT_EQ(data->GetCoins(), 40) << "a failed save must not bring back the old file in place of the change";

  data->Save();
  EXPECT_EQ(CoinsOnDisk(), 40);
  NewRun();
  EXPECT_EQ(StartDataManager()->GetCoins(), 40);
}

// Files that exist but are not a save graph this reader accepts.
TEST_F(SaveFileFaults, AnUnreadableFileIsKeptAsideAndTheRunStartsFromTheDefaultContent) {
  std::vector<std::uint8_t> valid = engine::nrbf::EncodeGameData(GameData()).Take();
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"cut short", Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(valid.size() / 2))},
      {"text", {'c', 'o', 'i', 'n', 's', '=', '9', '9'}},
      {"header only", Bytes(valid.begin(), valid.begin() + 17)},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    std::filesystem::remove_all(Folder());
    WriteFile(SavePath(), c.bytes);
    NewRun();
    DataManager* data = StartDataManager();

    const std::vector<std::string> errors = Lines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << c.what;
    EXPECT_THAT(errors[0], HasSubstr("cannot read the save file: " + SavePath())) << c.what;
    EXPECT_THAT(Lines(engine::LogLevel::Warning),
                ElementsAre("the unreadable save file is kept as '" + SavePath() + ".damaged-1'"))
        << c.what;
    EXPECT_THAT(Lines(engine::LogLevel::Info), ElementsAre("Default")) << c.what;
    EXPECT_EQ(FileBytes(SavePath() + ".damaged-1"), c.bytes) << c.what;
    EXPECT_EQ(engine::nrbf::ReadSaveFile(SavePath()).Get(), GameData()) << c.what;
    EXPECT_EQ(data->CurrentLevelScene(), "Level1") << c.what;
  }

  // A second damaged file goes beside the first one, which stays as it was.
  const Bytes first = FileBytes(SavePath() + ".damaged-1");
  WriteFile(SavePath(), {1, 2, 3});
  NewRun();
  StartDataManager();
  EXPECT_THAT(FolderNames(), ElementsAre("Oakrill.Data", "Oakrill.Data.damaged-1", "Oakrill.Data.damaged-2"));
  EXPECT_EQ(FileBytes(SavePath() + ".damaged-1"), first);
  EXPECT_EQ(FileBytes(SavePath() + ".damaged-2"), (Bytes{1, 2, 3}));
}

TEST_F(SaveFileFaults, ADirectoryWhereTheFileShouldBeIsMovedAsideToo) {
  std::filesystem::create_directories(SavePath());
  WriteFile(std::filesystem::path(SavePath()) / "note", {'x'});
  DataManager* data = StartDataManager();
  EXPECT_THAT(Lines(engine::LogLevel::Info), ElementsAre("Default"));
  EXPECT_EQ(FileBytes(std::filesystem::path(SavePath() + ".damaged-1") / "note"), (Bytes{'x'}));
  EXPECT_EQ(data->GetCoins(), 0);
  EXPECT_EQ(CoinsOnDisk(), 0);
}

// Mid-run, Load and SaveAndLoad never leave the run without data.
TEST_F(SaveFileFaults, ALoadThatFindsNothingUsableKeepsTheDataInMemory) {
  DataManager* data = StartDataManager();
  data->SetCoins(30, nullptr);

  std::filesystem::remove(SavePath());
  log.Clear();
  data->Load();
  EXPECT_THAT(Lines(engine::LogLevel::Error), ElementsAre("No File Found"));
  EXPECT_EQ(data->GetCoins(), 30);

  WriteFile(SavePath(), {0xff, 0x00});
  log.Clear();
  data->Load();
  EXPECT_EQ(Lines(engine::LogLevel::Error).size(), 1u);
  EXPECT_EQ(data->GetCoins(), 30);
  EXPECT_THAT(FolderNames(), ElementsAre("Oakrill.Data.damaged-1"));

  data->SaveAndLoad();
  EXPECT_EQ(CoinsOnDisk(), 30);
  EXPECT_EQ(data->GetCoins(), 30);
}

}  // namespace
