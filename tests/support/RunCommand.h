#pragma once
// Runs a program as a developer or CI would, for tests of the oakrill command line.

#include <string>

namespace oaktest {

struct CommandResult {
  int status;          ///< exit code, -1 when the program did not exit normally
  std::string output;  ///< standard output and standard error together
};

/// Runs `commandLine` through the shell and waits for it.
CommandResult RunCommand(const std::string& commandLine);

}  // namespace oaktest
