#include "engine/app/DesktopOpener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/app/DisplayText.h"
#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

constexpr std::string_view kOpener = "xdg-open";

// Empty PATH entries would mean the current folder; an opener is never taken from there.
std::string FindOnPath(std::string_view program) {
  const char* pathVariable = std::getenv("PATH");
  std::string_view rest = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (folder.empty() || folder.front() != '/') continue;
    std::string candidate = std::string(folder) + "/" + std::string(program);
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

// Runs in the forked grandchild: only async-signal-safe calls until exec.
[[noreturn]] void ExecOpener(const char* program, char* const argv[], int reportFd) {
  ::setsid();
  if (const int devNull = ::open("/dev/null", O_RDONLY); devNull >= 0) {
    ::dup2(devNull, STDIN_FILENO);
    if (devNull != STDIN_FILENO) ::close(devNull);
  }
  // Everything above stderr except the report pipe, which closes by itself on a successful exec.
  if (reportFd > 3) ::close_range(3, static_cast<unsigned>(reportFd - 1), 0);
  ::close_range(static_cast<unsigned>(reportFd + 1), ~0U, 0);
  ::execve(program, argv, environ);
  const int err = errno;
  [[maybe_unused]] const ssize_t written = ::write(reportFd, &err, sizeof err);
  ::_exit(127);
}

}  // namespace

bool OpenWithDesktop(const std::string& address) {
  std::string shown(1, '"');
  shown += EscapeForDisplay(address);
  shown += '"';
  std::string program = FindOnPath(kOpener);
  if (program.empty()) {
    Log::Error("cannot open address " + shown + ": " + std::string(kOpener) + " was not found on PATH");
    return false;
  }
  std::string argument = address;
  std::string name(kOpener);
  char* const argv[] = {name.data(), argument.data(), nullptr};

  // The exec's outcome comes back through a close-on-exec pipe: end of file means the opener started,
  // an errno value means it did not.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    Log::Error("cannot open address " + shown + ": pipe failed: " + std::strerror(errno));
    return false;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    const int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    Log::Error("cannot open address " + shown + ": fork failed: " + std::strerror(err));
    return false;
  }
  if (child == 0) {
    // The middle process exits at once, so the opener is adopted by init and never waits on us.
    ::close(report[0]);
    int reportFd = report[1];
    // A run started with stdin closed may get the pipe as fd 0, which the opener's stdin replaces.
    if (reportFd <= STDERR_FILENO)
      if (const int moved = ::fcntl(reportFd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1); moved >= 0) reportFd = moved;
    const pid_t grandchild = ::fork();
    if (grandchild == 0) ExecOpener(program.c_str(), argv, reportFd);
    if (grandchild < 0) {
      const int err = errno;
      [[maybe_unused]] const ssize_t written = ::write(reportFd, &err, sizeof err);
    }
    ::_exit(0);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &err, sizeof err);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got > 0) {
    Log::Error("cannot open address " + shown + ": starting " + program + " failed: " + std::strerror(err));
    return false;
  }
  return true;
}

}  // namespace engine
