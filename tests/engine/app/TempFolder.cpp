/*
 * Gives each test a directory of its own and reads and writes whole files as raw bytes.
 */
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace oaktest {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "oak-app-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's writable buffer.
  const char* made = ::mkdtemp(pattern.data());
  if (!made) ADD_FAILURE() << "mkdtemp failed for " << pattern;
  m_path = made ? made : pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::filesystem::path& file, std::string_view contents) {
  // Binary mode keeps line breaks and NUL bytes unchanged.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << file;
}

}  // namespace oaktest
