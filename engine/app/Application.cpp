/*
 * Keeps application-wide settings and flags in one state object and serves them through static
 * calls. Data folder requests resolve to the override or else a per-user default, and the folder
 * is created on demand. Quitting and entering pause save pending preferences, and a change of
 * pause is also passed to the runtime. Addresses are checked first and then handed to a
 * replaceable opener.
 */
#include "engine/app/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "engine/app/DesktopOpener.h"
#include "engine/app/DisplayText.h"
#include "engine/app/Prefs.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

constexpr std::string_view kDefaultIdentifier = "com.oakrill.game";
constexpr std::array<std::string_view, 3> kOpenableSchemes = {"http", "https", "market"};

struct AppState {
  std::filesystem::path dataFolderOverride;
  std::filesystem::path reportedFolder;  ///< the folder whose creation failure was last logged
  bool quitRequested = false;
  bool paused = false;
  ScreenSleep screenSleep = ScreenSleep::SystemSetting;
  std::string identifier{kDefaultIdentifier};
  InternetReachability reachability = InternetReachability::ReachableViaLocalAreaNetwork;
  Application::Opener opener;  ///< empty: the desktop opener
};

// The local static is built on first use, so callers do not depend on the initialisation order of
// globals.
AppState& State() {
  static AppState state;
  return state;
}

// No trailing separator, so that folder + "/" + name never doubles it.
std::filesystem::path WithoutTrailingSeparator(std::filesystem::path folder) {
  folder = folder.lexically_normal();
  // After normalising, "/a/b/" has no filename, so its parent "/a/b" is taken. The root "/" has no
  // relative part and is kept.
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  return folder;
}

std::string HomeFolder() {
  // A relative or empty HOME is ignored and the account's password entry is used instead.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 with a null result when the user has no entry, so both are checked.
  // pw_dir points into the buffer; returning a string copies it before the buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

std::filesystem::path ChosenDataFolder() {
  const AppState& s = State();
  return s.dataFolderOverride.empty() ? Application::DefaultDataFolder() : s.dataFolderOverride;
}

bool CreateFolder(const std::filesystem::path& folder) {
  if (folder.empty()) return false;  // DefaultDataFolder has said why
  AppState& s = State();
  std::error_code ec;
  // The returned bool is no measure of success, as it is also false for a folder that already
  // exists. The error code and the is_directory test decide instead.
  std::filesystem::create_directories(folder, ec);
  std::string problem;
  if (ec)
    problem = ec.message();
  else if (!std::filesystem::is_directory(folder, ec))
    problem = "it exists and is not a folder";
  if (problem.empty()) {
    // Forgetting the reported folder after a success lets a later failure of the same folder be
    // logged again.
    s.reportedFolder.clear();
    return true;
  }
  // Repeated failures of one folder log once, so calling DataFolder often does not flood the log.
  if (s.reportedFolder != folder) Log::Error("cannot create data folder '" + folder.string() + "': " + problem);
  s.reportedFolder = folder;
  return false;
}

void SavePendingPrefs() {
  if (PrefsStore* store = Prefs::Store()) store->Save();
}

// Why `address` may not be opened, or empty if it may.
std::string Refusal(std::string_view address) {
  if (address.empty()) return "the address is empty";
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    // Leaves 0x21 to 0x7e: space (0x20) and DEL (0x7f) are both refused.
    if (byte <= 0x20 || byte >= 0x7f) return "it contains whitespace, control or non-ASCII characters";
  }
  const auto separator = address.find("://");
  std::string scheme(address.substr(0, separator == std::string_view::npos ? 0 : separator));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool known = false;
  for (std::string_view s : kOpenableSchemes) known = known || (!scheme.empty() && scheme == s);
  if (!known) return "only http://, https:// and market:// addresses are opened";
  if (separator + 3 == address.size()) return "nothing follows the scheme";
  return {};
}

}  // namespace

void Application::Reset() { State() = AppState{}; }

std::filesystem::path Application::DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return WithoutTrailingSeparator(std::filesystem::path(xdg) / "oakrill");
  const std::string home = HomeFolder();
  if (home.empty()) {
    Log::Error("no data folder: XDG_DATA_HOME and HOME are not set to absolute paths and the account has no "
               "home folder");
    return {};
  }
  return WithoutTrailingSeparator(std::filesystem::path(home) / ".local" / "share" / "oakrill");
}

void Application::SetDataFolder(std::filesystem::path folder) {
  if (!folder.empty()) {
    // Fixes a relative folder to the present working directory, so a later change of directory
    // does not move it. If that fails, the path is kept as given. An empty path skips this and
    // restores the default.
    std::error_code ec;
    if (auto absolute = std::filesystem::absolute(folder, ec); !ec) folder = std::move(absolute);
    folder = WithoutTrailingSeparator(std::move(folder));
  }
  State().dataFolderOverride = std::move(folder);
}

// Returns the path even when creating it failed; EnsureDataFolder reports whether the folder is
// usable as a directory.
std::filesystem::path Application::DataFolder() {
  std::filesystem::path folder = ChosenDataFolder();
  CreateFolder(folder);
  return folder;
}

bool Application::EnsureDataFolder() { return CreateFolder(ChosenDataFolder()); }

void Application::Quit() {
  // Only raises a flag; the loop that reads QuitRequested has to do the stopping.
  State().quitRequested = true;
  SavePendingPrefs();
}

bool Application::QuitRequested() { return State().quitRequested; }

void Application::SetPaused(bool paused) {
  AppState& s = State();
  // Setting the same value again neither saves nor notifies.
  if (s.paused == paused) return;
  s.paused = paused;
  // Going to the background is the last moment a phone reliably lets us write.
  if (paused) SavePendingPrefs();
  // The flag is already changed here, so code run by this call sees the new value from IsPaused.
  if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->SendApplicationPause(paused);
}

bool Application::IsPaused() { return State().paused; }

ScreenSleep Application::GetScreenSleep() { return State().screenSleep; }
void Application::SetScreenSleep(ScreenSleep sleep) { State().screenSleep = sleep; }
const std::string& Application::Identifier() { return State().identifier; }
void Application::SetIdentifier(std::string identifier) { State().identifier = std::move(identifier); }
InternetReachability Application::GetInternetReachability() { return State().reachability; }
void Application::SetInternetReachability(InternetReachability reachability) {
  State().reachability = reachability;
}

bool Application::OpenURL(std::string_view address) {
  if (const std::string refusal = Refusal(address); !refusal.empty()) {
    // A refused address may hold control characters, so it is escaped before it reaches the log.
    Log::Warning("refused to open address \"" + EscapeForDisplay(address) + "\": " + refusal);
    return false;
  }
  // A copy, so that an opener that replaces the opener does not destroy itself while running.
  const Opener opener = State().opener ? State().opener : DesktopOpener();
  return opener(std::string(address));
}

void Application::SetOpener(Opener opener) { State().opener = std::move(opener); }

Application::Opener Application::DesktopOpener() { return [](const std::string& address) { return OpenWithDesktop(address); }; }

Application::Opener Application::LogOnlyOpener() {
  // Reports success although nothing is opened, so OpenURL returns true for any address that
  // passes the check.
  return [](const std::string& address) {
    Log::Info("open address: " + address);
    return true;
  };
}

}  // namespace engine
