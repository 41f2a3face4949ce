/*
 * Loads integer preferences from a JSON file into a sorted map, answers reads from that map, and
 * writes the whole map back when a change is made. Loading either accepts the complete file or
 * tries to move it aside and leaves the map empty. Changes update the map first and then go
 * through Commit, which records a failed write in m_unsaved so that Save and the destructor know
 * to try again. An empty m_file turns writing off, both for a memory-only store and when a damaged
 * file could not be moved.
 */
#include "engine/app/PrefsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/app/AtomicFile.h"
#include "engine/app/DisplayText.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Missing is kept apart from Failed because a first run without a file is normal, while a file
// that exists but cannot be read has to be set aside.
enum class ReadResult { Missing, Read, Failed };

ReadResult ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string& problem) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    problem = std::string("it cannot be opened: ") + std::strerror(errno);
    return ReadResult::Failed;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = std::string("it cannot be read: ") + std::strerror(errno);
      ::close(fd);
      return ReadResult::Failed;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ReadResult::Read;
}

// The parser's message carries a "[json.exception.parse_error.101] " tag that means nothing to a reader.
std::string WithoutExceptionTag(std::string_view message) {
  if (!message.empty() && message.front() == '[')
    if (const auto end = message.find("] "); end != std::string_view::npos) message.remove_prefix(end + 2);
  return std::string(message);
}

// Also describes the whole document when it is not an object. Integers reach the default branch,
// so a file holding just 5 is reported as "a number".
std::string DescribeNonInteger(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::number_float: return "the number " + value.dump();
    default: return std::string("a ") + value.type_name();
  }
}

// Expects an integer value. Unsigned values are compared as unsigned, because 18446744073709551615
// read as int64 would turn into -1 and pass the range check.
bool FitsInt(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
  const auto v = value.get<std::int64_t>();
  return v >= INT_MIN && v <= INT_MAX;
}

std::string QuotedKey(std::string_view key) {
  std::string quoted(1, '"');
  quoted += EscapeForDisplay(key);
  quoted += '"';
  return quoted;
}

// All or nothing: `values` is only filled when every entry is usable.
bool ParseValues(const std::string& text, std::map<std::string, int, std::less<>>& values, std::string& problem) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    problem = WithoutExceptionTag(e.what());
    return false;
  }
  if (!doc.is_object()) {
    problem = "expected a JSON object of key to integer, found " + DescribeNonInteger(doc);
    return false;
  }
  std::map<std::string, int, std::less<>> parsed;
  for (const auto& [key, value] : doc.items()) {
    // 1.0 and integers too large for 64 bits are parsed as floating point, so they are refused
    // here and never reach FitsInt.
    if (!value.is_number_integer()) {
      problem = "value of key " + QuotedKey(key) + " is " + DescribeNonInteger(value) + ", expected an integer";
      return false;
    }
    if (!FitsInt(value)) {
      problem = "value of key " + QuotedKey(key) + " (" + value.dump() + ") is outside the integer range " +
                std::to_string(INT_MIN) + ".." + std::to_string(INT_MAX);
      return false;
    }
    parsed.emplace(key, value.get<int>());
  }
  values = std::move(parsed);
  return true;
}

// SetInt relies on this check: a key with malformed UTF-8 in the map would make doc.dump in Commit
// throw, so no later change could be written either.
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they are not accepted as leads
    // and two-byte sequences need no range check afterwards.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      codePoint = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > s.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC gives 2, then 130, then 8364, which is
      // U+20AC.
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Refuses overlong forms and surrogates: E0 80 80 decodes to 0 and ED A0 80 to U+D800, though
    // their bytes follow the length pattern.
    if (length == 3 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) return false;
    // F4 90 80 80 decodes to 0x110000, one past the last code point.
    if (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF)) return false;
    i += length;
  }
  return true;
}

// The first "<file>.damaged-<n>" that does not exist yet, or empty if the folder cannot be examined.
std::filesystem::path FreeDamagedName(const std::filesystem::path& file) {
  for (int n = 1; n < 100000; ++n) {
    std::filesystem::path candidate = file;
    candidate += ".damaged-" + std::to_string(n);
    std::error_code ec;
    // Links are not followed, so a dangling link counts as a taken name and is not replaced by the
    // rename.
    const auto status = std::filesystem::symlink_status(candidate, ec);
    // Tested before ec, because a missing name can set ec as well.
    if (status.type() == std::filesystem::file_type::not_found) return candidate;
    if (ec) return {};
  }
  return {};
}

}  // namespace

PrefsStore::PrefsStore() = default;

PrefsStore::PrefsStore(std::filesystem::path file) : m_file(std::move(file)) { Load(); }

PrefsStore::~PrefsStore() {
  if (m_unsaved) Save();
}

void PrefsStore::Load() {
  std::string text;
  std::string problem;
  switch (ReadWholeFile(m_file, text, problem)) {
    case ReadResult::Missing: return;
    case ReadResult::Failed: SetAside(problem); return;
    case ReadResult::Read: break;
  }
  if (!ParseValues(text, m_values, problem)) SetAside(problem);
}

void PrefsStore::SetAside(const std::string& problem) {
  const std::string what = "preferences file '" + m_file.string() + "' is damaged: " + problem;
  const std::filesystem::path target = FreeDamagedName(m_file);
  if (!target.empty() && ::rename(m_file.c_str(), target.c_str()) == 0) {
    Log::Error(what + "; moved it to '" + target.string() + "' and starting with empty preferences");
    return;
  }
  const std::string reason = target.empty() ? std::string("no free name for it") : std::strerror(errno);
  // Writing now would replace the only copy of the damaged file, so this run keeps its values in memory.
  Log::Error(what + "; it cannot be moved aside (" + reason +
             "), so it is left as it is and this run's preferences are kept in memory only");
  // With no path, Commit returns early and leaves m_unsaved false, so Save reports true for the
  // rest of the run.
  m_file.clear();
}

void PrefsStore::Commit() {
  if (m_file.empty()) return;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : m_values) doc[key] = value;
  std::string error;
  if (WriteFileAtomically(m_file, doc.dump(2) + "\n", error)) {
    m_unsaved = false;
    return;
  }
  m_unsaved = true;
  Log::Error("cannot store preferences in '" + m_file.string() + "': " + error +
             "; the values are kept for this run and written on the next change or save");
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  const auto it = m_values.find(key);
  return it == m_values.end() ? defaultValue : it->second;
}

void PrefsStore::SetInt(std::string_view key, int value) {
  if (!IsValidUtf8(key)) {
    Log::Error("preference key " + QuotedKey(key) + " is not valid UTF-8; the value is not stored");
    return;
  }
  const auto it = m_values.find(key);
  if (it != m_values.end()) {
    // Returning here skips the write, and a write that failed earlier stays pending until Save or
    // a real change.
    if (it->second == value) return;
    it->second = value;
  } else {
    m_values.emplace(std::string(key), value);
  }
  Commit();
}

bool PrefsStore::HasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

void PrefsStore::DeleteKey(std::string_view key) {
  const auto it = m_values.find(key);
  if (it == m_values.end()) return;
  m_values.erase(it);
  Commit();
}

void PrefsStore::DeleteAll() {
  if (m_values.empty()) return;
  m_values.clear();
  Commit();
}

bool PrefsStore::Save() {
  if (m_unsaved) Commit();
  // Commit clears the flag only on success, so its value here is the outcome of the attempt just
  // made.
  return !m_unsaved;
}

std::vector<PrefsEntry> PrefsStore::Entries() const {
  std::vector<PrefsEntry> out;
  out.reserve(m_values.size());
  for (const auto& [key, value] : m_values) out.push_back({key, value});
  return out;
}

std::string PrefsStore::Listing() const {
  std::string out;
  // The value follows the last equals sign, since one inside a key is not escaped: key a=b holding
  // 3 gives a=b=3.
  for (const auto& [key, value] : m_values) out += EscapeForDisplay(key) + "=" + std::to_string(value) + "\n";
  return out;
}

}  // namespace engine
