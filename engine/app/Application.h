#pragma once
// Application services: the data folder, quitting, the screen-sleep setting, the application identifier,
// internet reachability, opening an address, and the pause/foreground notice. Static, main thread only.
// Settings keep their values until changed or until Reset().

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// How long the screen may stay on without input. The values are the platform's.
enum class ScreenSleep { NeverSleep = -1, SystemSetting = -2 };

enum class InternetReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
 public:
  /// Receives an address that passed OpenURL's check; returns whether it was handed on.
  using Opener = std::function<bool(const std::string& address)>;

  /// Every setting back to its default: default data folder, not quitting, not paused, system screen
  /// sleep, identifier "com.oakrill.game", reachable via local area network, the desktop opener.
  static void Reset();

  // Data folder.
  /// "$XDG_DATA_HOME/oakrill" when that variable holds an absolute path, else "$HOME/.local/share/oakrill"
  /// (the account's home folder when HOME is unset); empty if no home folder can be found (logged).
  static std::filesystem::path DefaultDataFolder();
  /// Overrides the data folder (made absolute against the current folder now); empty goes back to the
  /// default.
  static void SetDataFolder(std::filesystem::path folder);
  /// The data folder, created (with its parents) on first use. Never ends in a separator, so files are
  /// named by appending "/" and the file name.
  static std::filesystem::path DataFolder();
  /// Creates the data folder if needed. Returns false, with a logged error naming the folder and the
  /// reason (once per folder), if it cannot be created.
  static bool EnsureDataFolder();

  // Lifetime.
  /// Asks the runner to stop after the current frame; pending preference writes are retried.
  static void Quit();
  static bool QuitRequested();
  /// The foreground notice: on a change, records it, retries pending preference writes when pausing, and
  /// calls OnApplicationPause(paused) of every active behaviour of the current Runtime (if one exists).
  /// The same state twice sends nothing the second time.
  static void SetPaused(bool paused);
  static bool IsPaused();

  // Settings read by other modules.
  static ScreenSleep GetScreenSleep();
  static void SetScreenSleep(ScreenSleep sleep);
  static const std::string& Identifier();
  static void SetIdentifier(std::string identifier);
  static InternetReachability GetInternetReachability();
  /// Tests and the headless runner flip this to play offline paths.
  static void SetInternetReachability(InternetReachability reachability);

  // Opening addresses.
  /// Opens `address` with the current opener if it is an "http://", "https://" or "market://" address
  /// with something after the scheme (scheme case ignored) made only of printable ASCII (no whitespace,
  /// no control characters). Anything else is refused with a warning naming it. Returns whether the
  /// opener took it.
  static bool OpenURL(std::string_view address);
  /// Replaces the opener; an empty function restores the desktop one.
  static void SetOpener(Opener opener);
  /// Starts the desktop's opener (see DesktopOpener.h).
  static Opener DesktopOpener();
  /// Starts nothing; logs "open address: <address>". For headless runs.
  static Opener LogOnlyOpener();
};

}  // namespace engine
