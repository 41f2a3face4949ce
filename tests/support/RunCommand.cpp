/*
 * Runs a command line through a shell pipe, collects its output to the end and then waits for its
 * exit status.
 */
#include "tests/support/RunCommand.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace oaktest {

CommandResult RunCommand(const std::string& commandLine) {
  // A pipe from popen carries standard output only.
  const std::string command = commandLine + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, "cannot start: " + commandLine};
  std::string out;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace oaktest
