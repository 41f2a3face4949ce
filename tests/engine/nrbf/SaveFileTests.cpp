// Save files on disk: new, check, dump, load and store, and atomic replacement that keeps the old file
// when writing fails midway.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "NrbfTestSupport.h"
#include "engine/nrbf/CanonicalDump.h"
#include "engine/nrbf/FileIo.h"
#include "engine/nrbf/SaveFile.h"
#include "engine/nrbf/SaveSchema.h"

using namespace engine::nrbf;
using nrbftest::Bytes;
using nrbftest::TempDir;

namespace {

/// Names in `folder` other than `keep`: what a failed write must not leave behind.
std::vector<std::string> Leftovers(const std::filesystem::path& folder, const std::string& keep) {
  // Lists the direct entries of the folder, without descending into subfolders. The iterator gives
  // no fixed order, so callers should test for emptiness, not for a sequence.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != keep) names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace

// Goes from an empty folder to a fresh file, then to one with progress in it, so that a refused
// and a forced SaveNew can be told apart by what they leave behind.
TEST(NrbfSaveFile, NewFileHoldsTheDefaultContentAndIsNotReplacedByAccident) {
  TempDir dir;
  const std::string path = SaveFilePath(dir.Path().string());
  ASSERT_EQ(path, dir.Path().string() + "/Oakrill.Data");
  ASSERT_EQ(SaveNew(path), std::nullopt);
  EXPECT_EQ(SaveCheck(path), std::nullopt);
  Result<GameData> read = ReadSaveFile(path);
  ASSERT_TRUE(read) << read.GetError().ToString();
  EXPECT_TRUE(read.Get() == GameData());
  Result<std::string> dump = SaveDump(path);
  ASSERT_TRUE(dump);
  EXPECT_EQ(dump.Get(), DumpCanonical(GameData()));

  // The coins serve as a marker: -20 differs from the default 0, so reading -20 after the refusal
  // shows the file was left alone, and reading 0 after the forced call shows it was rewritten.
  GameData progress;
  progress.m_PlayerData->PlayerCoins = -20;
  ASSERT_EQ(WriteSaveFile(path, progress), std::nullopt);
  std::optional<Error> refused = SaveNew(path);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->ToString(), path + ": already exists; not replacing it");
  EXPECT_EQ(ReadSaveFile(path).Get().m_PlayerData->PlayerCoins, -20);
  ASSERT_EQ(SaveNew(path, true), std::nullopt);
  EXPECT_EQ(ReadSaveFile(path).Get().m_PlayerData->PlayerCoins, 0);
}

// Each bad path goes through check, dump and read, since all three must fail on it. The exact
// wording is compared for SaveCheck alone.
TEST(NrbfSaveFile, BadFilesAreReportedWithTheirPath) {
  TempDir dir;
  const std::string damaged = dir / "damaged";
  Bytes bytes = EncodeGameData(GameData()).Take();
  // XOR with 0xFF changes the byte whatever its value was, so the file is certain to differ from a
  // good one. Where the reader notices depends on the encoding, which is why the expected text
  // stops at "at byte ".
  bytes[bytes.size() / 2] ^= 0xFF;
  nrbftest::WriteBytes(damaged, bytes);
  const std::string foreign = dir / "foreign";
  // The first character is 0x7B, the value the expected message quotes for byte 0.
  nrbftest::WriteBytes(foreign, Bytes{'{', '}'});
  struct Case {
    std::string path;
    std::string prefix;
  } cases[] = {
      {damaged, damaged + ": at byte "},
      {foreign, foreign + ": at byte 0: found unknown record type 0x7B, expected the serialisation header"},
      {dir / "missing", dir / "missing" + ": cannot open: No such file or directory"},
      {dir.Path().string(), dir.Path().string() + ": not a regular file"},
  };
  for (const Case& c : cases) {
    std::optional<Error> error = SaveCheck(c.path);
    ASSERT_TRUE(error) << c.path;
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test.
    EXPECT_EQ(error->ToString().rfind(c.prefix, 0), 0u) << error->ToString();
    EXPECT_FALSE(SaveDump(c.path));
    EXPECT_FALSE(ReadSaveFile(c.path));
  }
}

TEST(NrbfSaveFile, ReadRefusesFilesOverTheCap) {
  TempDir dir;
  // One byte over the limit of 100 is refused with both sizes in the message, and the same file
  // under a limit of 101 is read: the limit itself is still allowed.
  nrbftest::WriteBytes(dir / "big", Bytes(101, 0));
  Result<Bytes> read = ReadFileCapped(dir / "big", 100);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.GetError().ToString(), dir / "big" + ": is 101 bytes, more than the limit of 100");
  EXPECT_EQ(ReadFileCapped(dir / "big", 101).Get().size(), 101u);
}

TEST(NrbfSaveFile, AtomicWriteReplacesTheFileWhole) {
  TempDir dir;
  const std::string path = dir / "file";
  ASSERT_EQ(WriteFileAtomic(path, Bytes{1, 2, 3}), std::nullopt);
  // The second content is shorter than the first on purpose. Writing over the old bytes in place
  // would leave {4, 5, 3}.
  ASSERT_EQ(WriteFileAtomic(path, Bytes{4, 5}), std::nullopt);
  EXPECT_EQ(nrbftest::ReadBytes(path), (Bytes{4, 5}));
  EXPECT_TRUE(Leftovers(dir.Path(), "file").empty());
}

// The file-size limit makes the write fail after part of the data reached the temporary file: the old file
// must come through untouched and the temporary file must be gone.
TEST(NrbfSaveFile, AtomicWriteThatFailsMidwayKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir / "file";
  ASSERT_EQ(WriteFileAtomic(path, Bytes{1, 2, 3}), std::nullopt);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the file-size limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored, the write call fails with an error instead, and that is the path under test.
  void (*previous)(int) = ::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard limit keeps its saved value, so an unprivileged
  // process may raise the soft one again afterwards.
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // 100000 bytes against a limit of 4096 means the write cannot finish, though its beginning fits.
  std::optional<Error> error = WriteFileAtomic(path, Bytes(100000, 7));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);

  // Checks wait until the limit and the signal handler are restored: a failing ASSERT returns from
  // the test at once, and the lowered limit would then hit whatever runs next in this process.
  ASSERT_TRUE(error);
  EXPECT_NE(error->ToString().find("cannot write the temporary file: File too large"), std::string::npos)
      << error->ToString();
  EXPECT_EQ(nrbftest::ReadBytes(path), (Bytes{1, 2, 3}));
  EXPECT_TRUE(Leftovers(dir.Path(), "file").empty());
}

TEST(NrbfSaveFile, AtomicWriteThatCannotRenameLeavesNothingBehind) {
  TempDir dir;
  const std::string path = dir / "occupied";
  // A folder stands where the file should go. The temporary file can be written, but renaming a
  // file over a folder fails, so the error comes from the last step.
  std::filesystem::create_directory(path);
  // The file inside shows afterwards that the folder and its content survived the failed
  // replacement.
  nrbftest::WriteBytes(path + "/inside", Bytes{9});
  std::optional<Error> error = WriteFileAtomic(path, Bytes{1});
  ASSERT_TRUE(error);
  EXPECT_EQ(error->ToString().rfind(path + ": cannot replace the file: ", 0), 0u) << error->ToString();
  EXPECT_TRUE(Leftovers(dir.Path(), "occupied").empty());
  EXPECT_EQ(nrbftest::ReadBytes(path + "/inside"), (Bytes{9}));

  // With the parent folder missing, the write already stops at creating the temporary file, a
  // different step with a different message.
  error = WriteFileAtomic(dir / "no-such-folder/file", Bytes{1});
  ASSERT_TRUE(error);
  EXPECT_NE(error->ToString().find("cannot create the temporary file: No such file or directory"), std::string::npos);
}
