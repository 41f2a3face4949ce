// Interoperability with the standard writer and reader of the format: the runtime's BinaryFormatter under
// mono, driven by tools/nrbf/SaveTool.cs, which these tests compile with mcs. Both directions, and for the
// default content byte for byte.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "NrbfTestSupport.h"
#include "SaveSamples.h"
#include "engine/nrbf/CanonicalDump.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/SaveFile.h"
#include "engine/nrbf/SaveSchema.h"
#include "engine/nrbf/Writer.h"

using namespace engine::nrbf;
using nrbftest::Bytes;
namespace fs = std::filesystem;

namespace {

/// The cases SaveTool.exe writes; kept in step with Cases.Names there.
const char* const kCases[] = {"default", "varied", "unicode", "negative", "nulls", "shared", "empty"};

std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

class NrbfInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string mcs = nrbftest::FindInPath("mcs");
    m_mono = nrbftest::FindInPath("mono");
    if (mcs.empty() || m_mono.empty())
      GTEST_SKIP() << "mono is not installed (no mcs or mono in PATH): install the Debian packages mono-mcs and "
                      "mono-runtime (listed in tools/packages.txt) to run the interop tests";
    m_tool = Compile(mcs);
    ASSERT_FALSE(m_tool.empty());
    nrbftest::CommandResult written = Mono({"write-cases", m_dir.Path().string()});
    ASSERT_EQ(written.status, 0) << written.output;
    m_library = nrbftest::ReadText(m_dir / "library.txt");
    ASSERT_FALSE(m_library.empty());
  }

  /// SaveTool.exe built from the current source; one build per version of the source, shared by the test
  /// processes that ctest runs side by side (each builds in its own folder and the first rename wins).
  std::string Compile(const std::string& mcs) {
    std::string source = std::string(OAK_SOURCE_DIR) + "/tools/nrbf/SaveTool.cs";
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(nrbftest::ReadText(source))));
    fs::path base = fs::path(OAK_BINARY_DIR) / "tools" / "nrbf";
    fs::path done = base / (std::string("SaveTool-") + hash);
    fs::path exe = done / "SaveTool.exe";
    if (fs::exists(exe)) return exe.string();
    fs::path building = base / ("SaveTool-building-" + std::to_string(::getpid()));
    fs::create_directories(building);
    nrbftest::CommandResult built =
        nrbftest::Run({mcs, "-nologo", "-warnaserror+", "-out:" + (building / "SaveTool.exe").string(), source});
    EXPECT_EQ(built.status, 0) << "mcs failed:\n" << built.output;
    if (built.status != 0) return {};
    std::error_code ec;
    fs::rename(building, done, ec);
    if (ec) fs::remove_all(building, ec);
    return fs::exists(exe) ? exe.string() : std::string();
  }

  nrbftest::CommandResult Mono(std::vector<std::string> args) {
    args.insert(args.begin(), {m_mono, "--debug", m_tool});
    return nrbftest::Run(args);
  }

  std::string CaseFile(const std::string& name, const char* extension) { return m_dir / (name + extension); }

  nrbftest::TempDir m_dir;
  std::string m_mono, m_tool, m_library;
};

}  // namespace

// Read by ours, each standard file has the content the standard reader finds in it, and ours writes the
// graph it read back to the very same bytes: record order, ids, metadata reuse, strings and null runs.
TEST_F(NrbfInterop, StandardFilesReadByOursWithTheSameContent) {
  for (const char* name : kCases) {
    SCOPED_TRACE(name);
    Bytes bytes = nrbftest::ReadBytes(CaseFile(name, ".nrbf"));
    Result<Graph> read = ReadGraph(bytes, SaveSchema());
    ASSERT_TRUE(read) << read.GetError().ToString();
    EXPECT_EQ(DumpCanonical(read.Get(), SaveSchema()), nrbftest::ReadText(CaseFile(name, ".txt")));
    Result<Bytes> rewritten = WriteGraph(read.Get(), SaveSchema(), WriteOptions{m_library});
    ASSERT_TRUE(rewritten) << rewritten.GetError().ToString();
    EXPECT_TRUE(rewritten.Get() == bytes) << "our bytes differ from the standard writer's";
  }
}

// Files ours writes, from graphs read from standard files (shared instances kept) and from structs (shared
// instances copied), and from our own samples, read by the standard reader with the same content.
TEST_F(NrbfInterop, OursReadByTheStandardReaderWithTheSameContent) {
  struct Check {
    std::string file;
    std::string expected;
  };
  std::vector<Check> checks;
  auto write = [&](const std::string& file, const Result<Bytes>& bytes, std::string expected) {
    ASSERT_TRUE(bytes) << bytes.GetError().ToString();
    nrbftest::WriteBytes(file, bytes.Get());
    checks.push_back({file, std::move(expected)});
  };
  for (const char* name : kCases) {
    Result<Graph> read = ReadGraph(nrbftest::ReadBytes(CaseFile(name, ".nrbf")), SaveSchema());
    ASSERT_TRUE(read) << name << ": " << read.GetError().ToString();
    std::string expected = nrbftest::ReadText(CaseFile(name, ".txt"));
    write(m_dir / (std::string("graph-") + name), WriteGraph(read.Get(), SaveSchema(), WriteOptions{std::string(kSaveLibraryName)}),
          expected);
    write(m_dir / (std::string("structs-") + name), EncodeGameData(FromGraph(read.Get())), expected);
  }
  for (const nrbftool::SampleGraph& sample : nrbftool::SampleGraphs()) {
    write(m_dir / ("sample-" + sample.name),
          WriteGraph(sample.graph, SaveSchema(), WriteOptions{std::string(kSaveLibraryName)}),
          DumpCanonical(sample.graph, SaveSchema()));
  }
  std::vector<std::string> args = {"dump"};
  for (const Check& c : checks) {
    args.push_back(c.file);
    args.push_back(c.file + ".txt");
  }
  nrbftest::CommandResult dumped = Mono(args);
  ASSERT_EQ(dumped.status, 0) << dumped.output;
  for (const Check& c : checks) EXPECT_EQ(nrbftest::ReadText(c.file + ".txt"), c.expected) << c.file;
}

TEST_F(NrbfInterop, DefaultContentIsByteForByteWhatTheStandardWriterWrites) {
  Result<Bytes> ours = EncodeGameData(GameData(), m_library);
  ASSERT_TRUE(ours);
  EXPECT_TRUE(ours.Get() == nrbftest::ReadBytes(CaseFile("default", ".nrbf")));
  EXPECT_EQ(DumpCanonical(GameData()), nrbftest::ReadText(CaseFile("default", ".txt")));

  // With our own library name only the library record differs.
  auto lengthPrefixed = [](std::string_view text) {
    Bytes b{static_cast<std::uint8_t>(text.size())};
    b.insert(b.end(), text.begin(), text.end());
    return b;
  };
  ASSERT_LT(kSaveLibraryName.size(), 128u);
  EXPECT_TRUE(EncodeGameData(GameData()).Get() ==
              nrbftest::Replace(ours.Get(), lengthPrefixed(m_library), lengthPrefixed(kSaveLibraryName)));
}
