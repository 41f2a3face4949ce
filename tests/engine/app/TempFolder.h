#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end of the test.

#include <filesystem>
#include <string>
#include <string_view>

namespace oaktest {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

/// The whole file, or "<missing>" if it cannot be opened.
std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, std::string_view contents);

}  // namespace oaktest
