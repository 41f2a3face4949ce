#pragma once
// Helpers shared by the codec's tests: temporary folders, files, byte patterns and child processes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nrbftest {

using Bytes = std::vector<std::uint8_t>;

/// A fresh folder under the build tree's temporary folder, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return m_path; }
  std::string operator/(std::string_view name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

/// The file's bytes; an empty vector and a test failure if it cannot be read.
Bytes ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);

/// Bytes from text with the format's conventions for the tables: hex pairs ("0C 02000000"), or 'text'
/// for the UTF-8 bytes of text; spaces separate tokens.
Bytes Hex(std::string_view text);
/// Replaces the first occurrence of `from` in `bytes` by `to`; fails the test if there is none.
Bytes Replace(Bytes bytes, const Bytes& from, const Bytes& to);

struct CommandResult {
  int status = -1;  // exit status, or -1 if it did not exit normally
  std::string output;  // standard output and standard error together
};
/// Runs `argv` (argv[0] looked up in PATH) and waits for it.
CommandResult Run(const std::vector<std::string>& argv);
/// The full path of `program` in PATH, or empty.
std::string FindInPath(const std::string& program);

}  // namespace nrbftest
