/*
 * Sends each line to stderr, an optional file and the registered listeners, in that order, from
 * one shared state. Info, Warning and Error all go through Write. The level prefix is added to the
 * stderr and file output, while listeners get the bare text and the level apart. LogCapture is
 * such a listener, registered for its own lifetime.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

namespace engine {
namespace {

struct LogState {
  bool echo = true;
  std::unique_ptr<std::ofstream> file;
  std::vector<std::pair<Log::ListenerId, std::function<void(const LogLine&)>>> listeners;
  Log::ListenerId nextId = 1;
};

LogState& State() {
  // Built on first use, so logging works even from the constructors of other static objects.
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // A string_view need not end in a null character, so the length is passed explicitly.
  if (s.echo) std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  if (s.file) {
    *s.file << Prefix(level) << text << '\n';
    // Flushed per line so that the text has left the stream's buffer if the program dies soon
    // after.
    s.file->flush();
  }
  if (s.listeners.empty()) return;
  const LogLine line{level, std::string(text)};
  // Walks the live list by reference; adding or removing a listener from inside a callback would
  // invalidate the iteration.
  for (auto& [id, listener] : s.listeners) listener(line);
}

bool Log::OpenFile(const std::string& path) {
  // Opened in a local first: on failure a previously opened log file stays in use and receives the
  // error.
  auto file = std::make_unique<std::ofstream>(path, std::ios::trunc);
  if (!*file) {
    Error("cannot open log file '" + path + "'");
    return false;
  }
  State().file = std::move(file);
  return true;
}

void Log::CloseFile() { State().file.reset(); }
void Log::SetEchoToStderr(bool echo) { State().echo = echo; }

Log::ListenerId Log::AddListener(std::function<void(const LogLine&)> listener) {
  LogState& s = State();
  const ListenerId id = s.nextId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Log::RemoveListener(ListenerId id) {
  auto& l = State().listeners;
  l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& p) { return p.first == id; }), l.end());
}

// The callback holds this object's address, which is why copying is deleted. m_lines is declared
// before m_id, so it exists before the first line can arrive.
LogCapture::LogCapture() : m_id(Log::AddListener([this](const LogLine& line) { m_lines.push_back(line); })) {}
LogCapture::~LogCapture() { Log::RemoveListener(m_id); }

std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> out;
  out.reserve(m_lines.size());
  for (const auto& l : m_lines) out.push_back(l.text);
  return out;
}

int LogCapture::Count(std::string_view text) const {
  // Compares whole texts without the prefix: after Warning("x"), "x" counts 1 and "warning: x"
  // counts 0.
  return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

int LogCapture::CountLevel(LogLevel level) const {
  return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace engine
