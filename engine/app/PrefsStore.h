#pragma once
// Stored preferences: integers under string keys, kept in one JSON file (an object of key to integer).
//
// Every change is written through at once, atomically (see AtomicFile.h), so a value set just before a
// crash or a kill is there on the next start. A write costs one small file write and two fsyncs (bench_app
// measures it); changes that store the value already held write nothing. If a write fails, the error is
// logged, the change stays in memory for the run, and the next change or Save() tries again.
//
// A file that cannot be used (unreadable, not JSON, not an object, a value that is not a 32-bit integer)
// is reported as an error naming the file and the problem, renamed to "<file>.damaged-<n>" (n = 1, 2, ...,
// the first unused), and the store starts empty; nothing of such a file is applied.
//
// Main thread only.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PrefsEntry {
  std::string key;
  int value = 0;
  bool operator==(const PrefsEntry&) const = default;
};

class PrefsStore {
 public:
  /// The store's file name inside the data folder.
  static constexpr std::string_view kFileName = "prefs.json";

  /// A store that keeps its values in memory only (tests, runs that must leave no file behind).
  PrefsStore();
  /// Loads `file` if it exists (its folder must exist for writes to succeed). Damaged files are set
  /// aside as described above.
  explicit PrefsStore(std::filesystem::path file);
  /// Retries a pending write, if any.
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// The stored value, or `defaultValue` for a key never written (or deleted).
  int GetInt(std::string_view key, int defaultValue = 0) const;
  /// Stores `value` under `key` and writes the file. Any string is a key, the empty one included, as long
  /// as it is valid UTF-8 (the file is JSON); other keys are refused with a logged error.
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  /// Writes pending changes (only a failed earlier write leaves any). Returns whether the file now holds
  /// the store's values; true for a memory-only store.
  bool Save();
  /// Whether changes are waiting for a write that failed.
  bool HasUnsavedChanges() const { return m_unsaved; }

  /// All entries, sorted by key (byte order).
  std::vector<PrefsEntry> Entries() const;
  /// "key=value" lines, one per entry sorted by key, each ending in a newline. Keys are shown through
  /// EscapeForDisplay, so a key with a line break stays on its line.
  std::string Listing() const;

  /// The file; empty for a memory-only store, and after a damaged file could not be moved aside.
  const std::filesystem::path& File() const { return m_file; }

 private:
  void Load();
  void SetAside(const std::string& problem);
  void Commit();

  std::filesystem::path m_file;
  std::map<std::string, int, std::less<>> m_values;
  bool m_unsaved = false;
};

}  // namespace engine
