/*
 * Holds the readers for rotations and colours, and the helpers the codecs share to check numbers
 * and word their errors. A reader tests the JSON's shape, gathers the numbers in a local buffer
 * and assigns the output once everything has fitted, so a bad value leaves the field as it was and
 * puts one error in the LoadContext.
 */
#include "engine/reflect/Codec.h"

#include <cstdlib>

#include "engine/reflect/Registry.h"

namespace engine::reflect {

const char* JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

void ExpectedError(LoadContext& ctx, const DataPath& path, const std::string& expected, const Json& got) {
  std::string shown;
  if (got.is_primitive()) {
    shown = got.dump();
    // Keeps a long string from flooding the message. Lists and objects are not shown at all, just
    // named by type; 3.5 for an int gives "expected a whole number, got a number 3.5".
    if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
    shown = " " + shown;
  }
  ctx.Error(path, "expected " + expected + ", got " + JsonTypeName(got) + shown);
}

// Fills out as it goes, so a failure at a later element leaves earlier ones written; callers pass
// a scratch array and use it only on true. The error is already reported on false.
bool ReadFloats(const Json& j, float* out, int count, LoadContext& ctx, const DataPath& path, const char* expected) {
  if (!j.is_array() || static_cast<int>(j.size()) != count) {
    ExpectedError(ctx, path, expected, j);
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (!j[static_cast<std::size_t>(i)].is_number()) {
      ExpectedError(ctx, path, expected, j);
      return false;
    }
    out[i] = j[static_cast<std::size_t>(i)].get<float>();
  }
  return true;
}

void Codec<Quat>::Read(Quat& out, const Json& j, LoadContext& ctx, const DataPath& path) {
  if (j.is_array()) {
    float e[3];
    if (ReadFloats(j, e, 3, ctx, path, "[x, y, z] in degrees")) out = math::Euler({e[0], e[1], e[2]});
    return;
  }
  if (j.is_object() && j.size() == 4 && j.contains("x") && j.contains("y") && j.contains("z") && j.contains("w") &&
      j["x"].is_number() && j["y"].is_number() && j["z"].is_number() && j["w"].is_number()) {
    // The constructor takes w first, unlike the order in data.
    const Quat q(j["w"].get<float>(), j["x"].get<float>(), j["y"].get<float>(), j["z"].get<float>());
    const float len = glm::length(q);
    // A quaternion of almost zero length has no direction to normalise, so it falls through to the
    // error.
    if (len > 1e-6f) {
      out = q / len;
      return;
    }
  }
  ExpectedError(ctx, path, Expected(), j);
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void Codec<Color>::Read(Color& out, const Json& j, LoadContext& ctx, const DataPath& path) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    if (ReadFloats(j, c, static_cast<int>(j.size()), ctx, path, "[r, g, b] or [r, g, b, a]")) out = {c[0], c[1], c[2], c[3]};
    return;
  }
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s.size() == 7 || s.size() == 9) {
      float c[4] = {1, 1, 1, 1};
      bool ok = s[0] == '#';
      // Each pass reads two digits: "#FF8000" gives 255/255, 128/255 and 0, and alpha keeps its 1
      // because seven characters hold three pairs.
      for (std::size_t i = 0; ok && i < (s.size() - 1) / 2; ++i) {
        const int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
        ok = hi >= 0 && lo >= 0;
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        out = {c[0], c[1], c[2], c[3]};
        return;
      }
    }
  }
  ExpectedError(ctx, path, Expected(), j);
}

}  // namespace engine::reflect
