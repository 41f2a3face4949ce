#pragma once

#include <optional>
#include <string>
#include <vector>

namespace oak {

/// The command line of a game run.
struct RunOptions {
  bool headless = false;
  int fps = 60;
  std::optional<unsigned long long> seed;
  std::string dataDir;
  std::string contentDir;
  std::string scene;
  std::optional<double> seconds;
  std::optional<long long> frames;
  std::string logFile;
  std::string traceFile;  ///< the run frame by frame: log lines by frame, a digest of the world per frame
  std::string autoplay;
  bool quiet = false;
  std::string adsSettings;               ///< settings file of the simulated ad network
  std::vector<std::string> adsOptions;   ///< key=value settings over it
  // Window runs only.
  bool fullscreen = false;
  std::string screenshot;  ///< PNG written at screenshotAt seconds
  double screenshotAt = 0;
};

}  // namespace oak
