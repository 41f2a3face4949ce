/*
 * Gives the tests temporary folders, file access, byte patterns and child processes. The file
 * helpers, TempDir and Replace report trouble with ADD_FAILURE, which marks the test failed but
 * lets it run on, so callers continue with a fallback such as an empty vector. Run and FindInPath
 * add no failure themselves: the caller has to look at the status or the empty string. Hex builds
 * the patterns that Replace searches for and puts in.
 */
#include "NrbfTestSupport.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

extern char** environ;

namespace nrbftest {

TempDir::TempDir() {
  std::filesystem::path base = std::filesystem::path(OAK_BINARY_DIR) / "tmp";
  std::filesystem::create_directories(base);
  std::string pattern = (base / "nrbf-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so it needs the writable buffer of pattern.
  const char* made = ::mkdtemp(pattern.data());
  if (!made) ADD_FAILURE() << "mkdtemp failed for " << pattern;
  m_path = made ? made : pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(m_path, ec);
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& path) {
  Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

// For 06'Level1' this gives 7 bytes: the byte 6 and the six characters. Length prefixes are not
// computed, so the text has to state them.
Bytes Hex(std::string_view text) {
  Bytes out;
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == ' ') {
      ++i;
    } else if (c == '\'') {
      std::size_t end = text.find('\'', i + 1);
      if (end == std::string_view::npos) end = text.size();
      out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(i + 1), text.begin() + static_cast<std::ptrdiff_t>(end));
      i = end + 1;
    } else {
      out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
      i += 2;
    }
  }
  return out;
}

Bytes Replace(Bytes bytes, const Bytes& from, const Bytes& to) {
  auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  if (at == bytes.end()) {
    ADD_FAILURE() << "pattern not found";
    return bytes;
  }
  // The erase invalidates the iterator, so the position is kept as an offset for the insert; from
  // and to may differ in length.
  std::size_t offset = static_cast<std::size_t>(at - bytes.begin());
  bytes.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(offset), to.begin(), to.end());
  return bytes;
}

std::string FindInPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty PATH entry stands for the current folder.
    std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

CommandResult Run(const std::vector<std::string>& argv) {
  CommandResult result;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  // The parent's write end is closed next; while it stayed open, read would never report the end
  // of the output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned == 0) {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<std::size_t>(n));
    // Waiting comes after the output is drained, since a child blocked on a full pipe would never
    // exit.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal leaves status at -1.
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  } else {
    result.output = "cannot start " + argv[0];
  }
  ::close(pipeFds[0]);
  return result;
}

}  // namespace nrbftest
