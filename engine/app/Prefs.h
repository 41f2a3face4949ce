#pragma once
// The stored preferences as game code reaches them: static calls on the store the app opened (one per
// run, in the data folder). See PrefsStore.h for how values are kept and written.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/PrefsStore.h"

namespace engine {

class Prefs {
 public:
  /// Opens (loads) the store at `file` and makes it the current one; a store opened before is saved and
  /// closed first. The returned store lives until Close() or the next Open.
  static PrefsStore& Open(std::filesystem::path file);
  /// Opens "prefs.json" in Application::DataFolder(), creating the folder. If it cannot be created the
  /// error is logged and every write reports its own failure; if there is no data folder at all the store
  /// is memory-only (logged).
  static PrefsStore& OpenInDataFolder();
  /// A memory-only current store (tests of game code, runs that must leave no file behind).
  static PrefsStore& OpenInMemory();
  /// Saves and drops the current store.
  static void Close();
  /// The current store, or null when none is open.
  static PrefsStore* Store();

  // The calls below need an open store (asserted; without one, reads give the default and writes are
  // refused with a logged error).
  /// The stored value, or `defaultValue` for a key never written.
  static int GetInt(std::string_view key, int defaultValue = 0);
  /// Stores the value; it is on disk when the call returns (unless the write failed, which is logged).
  static void SetInt(std::string_view key, int value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// Retries a failed write; returns whether the file holds the current values.
  static bool Save();
  /// All entries sorted by key.
  static std::vector<PrefsEntry> Entries();
  /// "key=value" lines sorted by key (what `oakrill prefs` prints).
  static std::string Listing();
};

}  // namespace engine
