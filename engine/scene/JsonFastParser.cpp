#include "engine/scene/JsonFastParser.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using reflect::Json;

namespace {

/// Copies `text` into `out` with every comment turned into spaces (line breaks kept), as nlohmann's
/// parser skips them: "//" to the end of the line, "/*" to the next "*/", outside strings. False for a
/// '/' that starts no comment or a comment left open: errors that the exact parser reports.
bool StripComments(std::string_view text, char* out) {
  const std::size_t n = text.size();
  std::memcpy(out, text.data(), n);
  if (std::memchr(text.data(), '/', n) == nullptr) return true;
  bool inString = false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = out[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character cannot end the string
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '/') {
      if (i + 1 >= n) return false;
      if (out[i + 1] == '/') {
        while (i < n && out[i] != '\n' && out[i] != '\r') out[i++] = ' ';
        --i;
      } else if (out[i + 1] == '*') {
        const std::size_t start = i;
        i += 2;
        while (i + 1 < n && !(out[i] == '*' && out[i + 1] == '/')) ++i;
        if (i + 1 >= n) return false;
        for (std::size_t k = start; k <= i + 1; ++k)
          if (out[k] != '\n' && out[k] != '\r') out[k] = ' ';
        ++i;
      } else {
        return false;
      }
    }
  }
  return true;
}

/// Whether `text` holds the integer "-0" (possibly inside a string: a false alarm only costs time).
bool HasNegativeZeroInteger(std::string_view text) {
  for (std::size_t i = text.find("-0"); i != std::string_view::npos; i = text.find("-0", i + 2)) {
    const char next = i + 2 < text.size() ? text[i + 2] : ' ';
    if (!(next >= '0' && next <= '9') && next != '.' && next != 'e' && next != 'E') return true;
  }
  return false;
}

class Builder {
 public:
  /// An integer 0 was built; nlohmann keeps "-0" as a signed integer and "0" as an unsigned one.
  bool sawZero = false;

  /// False when the document holds what only the exact parser should judge.
  bool Build(simdjson::dom::element e, Json& out) {
    switch (e.type()) {
      case simdjson::dom::element_type::ARRAY: return Array(e.get_array().value_unsafe(), out);
      case simdjson::dom::element_type::OBJECT: return Object(e.get_object().value_unsafe(), out);
      case simdjson::dom::element_type::STRING: out = Json(std::string(e.get_string().value_unsafe())); return true;
      // nlohmann keeps integers written without a sign as unsigned ones, and those with a sign as signed.
      case simdjson::dom::element_type::INT64: {
        const std::int64_t v = e.get_int64().value_unsafe();
        out = v >= 0 ? Json(static_cast<std::uint64_t>(v)) : Json(v);
        sawZero = sawZero || v == 0;  // "0" or "-0": only the text can tell
        return true;
      }
      case simdjson::dom::element_type::UINT64: out = Json(e.get_uint64().value_unsafe()); return true;
      case simdjson::dom::element_type::DOUBLE: {
        const double v = e.get_double().value_unsafe();
        out = Json(v);
        return std::isfinite(v);
      }
      case simdjson::dom::element_type::BOOL: out = Json(e.get_bool().value_unsafe()); return true;
      case simdjson::dom::element_type::NULL_VALUE: out = Json(nullptr); return true;
    }
    return false;
  }

 private:
  bool Array(simdjson::dom::array a, Json& out) {
    out = Json::array();
    auto& values = out.get_ref<Json::array_t&>();
    values.reserve(a.size());
    for (simdjson::dom::element v : a)
      if (!Build(v, values.emplace_back())) return false;
    return true;
  }

  bool Object(simdjson::dom::object o, Json& out) {
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    members.reserve(o.size());
    // Objects are small and scanned for repeats; the rare long one gets an index.
    constexpr std::size_t kScanned = 24;
    std::unordered_map<std::string_view, std::size_t> index;
    const bool indexed = o.size() >= kScanned;
    for (simdjson::dom::key_value_pair kv : o) {
      Json* earlier = nullptr;
      if (indexed) {
        auto [it, fresh] = index.try_emplace(kv.key, members.size());
        if (!fresh) earlier = &(members.begin() + static_cast<std::ptrdiff_t>(it->second))->second;
      } else {
        for (auto& [k, v] : members)
          if (k.size() == kv.key.size() && k == kv.key) earlier = &v;
      }
      // A repeated key keeps its first place and takes the last value, as in nlohmann's documents.
      if (earlier) {
        if (!Build(kv.value, *earlier)) return false;
        continue;
      }
      members.emplace_back(std::string(kv.key), Json());
      if (!Build(kv.value, members.back().second)) return false;
    }
    return true;
  }
};

}  // namespace

struct JsonFastParser::Impl {
  simdjson::dom::parser parser;
  std::vector<char> buffer;  // the text without comments, with the padding simdjson reads past the end
};

JsonFastParser::JsonFastParser() : m_impl(new Impl) {}
JsonFastParser::~JsonFastParser() { delete m_impl; }

JsonFastParser& JsonFastParser::Shared() {
  static JsonFastParser parser;
  return parser;
}

std::optional<Json> JsonFastParser::Parse(std::string_view text) {
  std::vector<char>& buffer = m_impl->buffer;
  buffer.resize(text.size() + simdjson::SIMDJSON_PADDING);
  if (!StripComments(text, buffer.data())) return std::nullopt;
  std::memset(buffer.data() + text.size(), 0, simdjson::SIMDJSON_PADDING);
  simdjson::dom::element root;
  if (m_impl->parser.parse(buffer.data(), text.size(), false).get(root) != simdjson::SUCCESS) return std::nullopt;
  Json out;
  Builder builder;
  if (!builder.Build(root, out)) return std::nullopt;
  if (builder.sawZero && HasNegativeZeroInteger(text)) return std::nullopt;
  return out;
}

}  // namespace engine
