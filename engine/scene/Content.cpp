/*
 * Turns content names into file paths and reads JSON files into documents. Names pass IsSafeName
 * before JsonPath builds a path from them. ReadJson loads the bytes and hands them to ParseJson,
 * while ReadJsonShared puts a small process-wide cache in front of ReadJson. Failures are reported
 * through the caller's LoadContext and give an empty result.
 */
#include "engine/scene/Content.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/scene/JsonFastParser.h"

#ifndef OAK_DEFAULT_CONTENT_DIR
#define OAK_DEFAULT_CONTENT_DIR "content"
#endif

namespace engine {
namespace {
// The environment is read once, on first use, and an empty variable counts as unset. SetRoot
// replaces the stored value.
std::string& RootStorage() {
  static std::string root = [] {
    if (const char* env = std::getenv("OAKRILL_CONTENT"); env && *env) return std::string(env);
    return std::string(OAK_DEFAULT_CONTENT_DIR);
  }();
  return root;
}
}  // namespace

const std::string& Content::Root() { return RootStorage(); }
void Content::SetRoot(std::string root) { RootStorage() = std::move(root); }

bool Content::IsSafeName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '/') return false;
  std::size_t start = 0;
  // The bound includes size() so that a trailing slash is caught: for "a/" the second round starts
  // at 2, finds an empty segment and refuses the name.
  while (start <= name.size()) {
    const std::size_t slash = name.find('/', start);
    const std::string_view seg = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    for (char c : seg) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == ' ' || c == '.';
      if (!ok) return false;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<std::string> Content::JsonPath(std::string_view folder, std::string_view name, std::string* why) {
  if (!IsSafeName(name)) {
    if (why) *why = "'" + std::string(name) + "' is not a valid content name (letters, digits, _ - . space and / only)";
    return std::nullopt;
  }
  return Root() + "/" + std::string(folder) + "/" + std::string(name) + ".json";
}

std::optional<reflect::Json> Content::ReadJson(const std::string& path, reflect::LoadContext& ctx) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ctx.Error("", "cannot open the file");
    return std::nullopt;
  }
  std::string text;
  // The last read usually falls short and fails, yet gcount() still tells how many bytes arrived:
  // a file of 70000 bytes gives 65536, then 4464.
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
  return ParseJson(text, ctx);
}

namespace {

struct CachedDocument {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified;
  std::shared_ptr<const reflect::Json> json;
  std::uint64_t lastUse = 0;
};

// A few recently read documents; enough for the scenes of a level and its menus.
constexpr std::size_t kCachedDocuments = 8;

std::map<std::string, CachedDocument>& Cache() {
  static std::map<std::string, CachedDocument> cache;
  return cache;
}

}  // namespace

// Documents that callers still hold live on until their last shared_ptr goes.
void Content::ForgetSharedDocuments() { Cache().clear(); }

std::shared_ptr<const reflect::Json> Content::ReadJsonShared(const std::string& path, reflect::LoadContext& ctx) {
  static std::uint64_t useCounter = 0;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  const auto modified = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, ec);
  auto& cache = Cache();
  // `ec` covers both the size and the time query. If either failed, the file is still read below,
  // but its document is not cached.
  if (!ec) {
    auto it = cache.find(path);
    if (it != cache.end() && it->second.size == size && it->second.modified == modified) {
      it->second.lastUse = ++useCounter;
      return it->second.json;
    }
  }
  auto json = ReadJson(path, ctx);
  // A file that no longer reads or parses also loses its old entry.
  if (!json) {
    cache.erase(path);
    return nullptr;
  }
  auto shared = std::make_shared<const reflect::Json>(std::move(*json));
  if (!ec) {
    // Makes room only for a new path, as a changed file overwrites its own entry. With 8 documents
    // kept, a ninth pushes out the one with the lowest lastUse.
    if (cache.size() >= kCachedDocuments && !cache.count(path)) {
      auto oldest = std::min_element(cache.begin(), cache.end(),
                                     [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
      cache.erase(oldest);
    }
    cache[path] = {size, modified, shared, ++useCounter};
  }
  return shared;
}

std::optional<reflect::Json> Content::ParseJson(std::string_view text, reflect::LoadContext& ctx) {
  if (auto fast = JsonFastParser::Shared().Parse(text)) return fast;
  // The fast parser gives up on anything it does not accept; this one finds the exact fault and place.
  try {
    // The last two arguments turn exceptions on and let comments through. Text that parses here is
    // returned as a normal success.
    return reflect::Json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const nlohmann::json::parse_error& e) {
    // The parser gives a byte offset; the line goes into the error's place, the message has the rest.
    const std::size_t offset = std::min<std::size_t>(e.byte, text.size());
    // `byte` counts from 1, so the newlines before the faulty byte are counted: in "{\n  x" the x
    // is byte 5, one newline precedes it, and the line is 2.
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset > 0 ? offset - 1 : 0), '\n'));
    std::string what = e.what();
    // Cuts the library's bracketed exception id off the front; the id spells it "parse_error", so
    // the search passes over it.
    const std::size_t start = what.find("parse error");
    if (start != std::string::npos) what = what.substr(start);
    ctx.Error("", "JSON syntax error: " + what, line);
    return std::nullopt;
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double ("1e400") is the one other fault the parser throws for.
    const std::string what = e.what();
    const std::size_t start = what.find("] ");
    ctx.Error("", "JSON syntax error: " + (start == std::string::npos ? what : what.substr(start + 2)));
    return std::nullopt;
  }
}

}  // namespace engine
