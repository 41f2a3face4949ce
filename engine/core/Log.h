#pragma once
// The engine's log: three channels, written to stderr and optionally a file, and kept for readers that
// watch for lines (tests, the autoplay driver). Texts are stored exactly as given.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Also append every line to `path` (truncated first). Returns false and logs an error if it cannot open.
  static bool OpenFile(const std::string& path);
  static void CloseFile();
  /// Whether lines go to stderr (on by default; tests turn it off to keep their output short).
  static void SetEchoToStderr(bool echo);

  using ListenerId = std::uint32_t;
  /// Called for every line after it is written. Listeners must not add or remove listeners while called.
  static ListenerId AddListener(std::function<void(const LogLine&)> listener);
  static void RemoveListener(ListenerId id);
};

/// Records every log line written while it lives; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return m_lines; }
  std::vector<std::string> Texts() const;
  /// Number of lines whose text equals `text` exactly.
  int Count(std::string_view text) const;
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  /// Number of lines at `level`.
  int CountLevel(LogLevel level) const;
  void Clear() { m_lines.clear(); }

 private:
  std::vector<LogLine> m_lines;
  Log::ListenerId m_id;
};

}  // namespace engine
