#include "engine/nrbf/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine::nrbf {
namespace {

Error SystemError(const std::string& path, const std::string& what, int error) {
  return Error{path, Error::kNoOffset, what + ": " + std::strerror(error)};
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

/// Closes the descriptor when it goes out of scope unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return m_fd; }
  /// Closes now and reports close's own error, which can carry a failed delayed write.
  int Close() {
    int result = ::close(m_fd);
    m_fd = -1;
    return result;
  }

 private:
  int m_fd;
};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes, int& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<Error> WriteTemporary(const std::string& temp, std::span<const std::uint8_t> bytes) {
  Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (fd.Get() < 0) return SystemError(temp, "cannot create the temporary file", errno);
  int error = 0;
  if (!WriteAll(fd.Get(), bytes, error)) return SystemError(temp, "cannot write the temporary file", error);
  if (::fsync(fd.Get()) != 0) return SystemError(temp, "cannot flush the temporary file", errno);
  if (fd.Close() != 0) return SystemError(temp, "cannot close the temporary file", errno);
  return std::nullopt;
}

}  // namespace

std::optional<Error> WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes) {
  static std::atomic<unsigned> counter{0};
  std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  if (std::optional<Error> error = WriteTemporary(temp, bytes)) {
    ::unlink(temp.c_str());
    return error;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    Error error = SystemError(path, "cannot replace the file", errno);
    ::unlink(temp.c_str());
    return error;
  }
  // Makes the rename itself durable; the new contents are already on disk, so a failure here loses nothing
  // that a crash right now would not.
  Descriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) ::fsync(folder.Get());
  return std::nullopt;
}

Result<std::vector<std::uint8_t>> ReadFileCapped(const std::string& path, std::size_t maxBytes) {
  // Non-blocking, so that a FIFO at the path cannot stall the open; regular files ignore the flag.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) return SystemError(path, "cannot open", errno);
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) return SystemError(path, "cannot inspect", errno);
  if (!S_ISREG(info.st_mode)) return Error{path, Error::kNoOffset, "not a regular file"};
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
    return Error{path, Error::kNoOffset,
                 "is " + std::to_string(info.st_size) + " bytes, more than the limit of " + std::to_string(maxBytes)};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  // Reads one byte past the size the file had, to notice a file that grew past the cap meanwhile.
  for (;;) {
    if (done == bytes.size()) {
      if (bytes.size() > maxBytes)
        return Error{path, Error::kNoOffset, "grew past the limit of " + std::to_string(maxBytes) + " bytes"};
      bytes.resize(bytes.size() + 1);
    }
    ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return SystemError(path, "cannot read", errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace engine::nrbf
