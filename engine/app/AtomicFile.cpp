#include "engine/app/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

std::string Describe(std::string_view step, const std::filesystem::path& path, int err) {
  return std::string(step) + " '" + path.string() + "' failed: " + std::strerror(err);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes the rename itself durable. Some file systems cannot sync a folder; the new contents are already
// in place by then, so a failure here is no reason to report the write as failed.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::filesystem::path AtomicTempFile(const std::filesystem::path& file) {
  std::filesystem::path temp = file;
  temp += ".tmp";
  return temp;
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents, std::string& error) {
  const std::filesystem::path temp = AtomicTempFile(file);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = Describe("creating", temp, errno);
    return false;
  }
  const char* failedStep = nullptr;
  int err = 0;
  if (!WriteAll(fd, contents)) {
    failedStep = "writing";
    err = errno;
  } else if (::fsync(fd) != 0) {
    failedStep = "flushing";
    err = errno;
  }
  // close can report a deferred write error (NFS and the like), so it counts as part of the write.
  if (::close(fd) != 0 && !failedStep) {
    failedStep = "closing";
    err = errno;
  }
  if (failedStep) {
    error = Describe(failedStep, temp, err);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    error = "renaming '" + temp.string() + "' to '" + file.string() + "' failed: " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(file.parent_path());
  return true;
}

}  // namespace engine
