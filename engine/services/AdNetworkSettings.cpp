/*
 * Turns JSON text and "key=value" options into changes on an AdNetworkSettings. Both routes end in
 * ApplyValue, which looks the dotted key up in one table and runs that entry's setter; the setter
 * checks type and range and either writes the field or returns what was expected. The public Apply
 * functions work on a copy and hand it over only if no error line was added, so a rejected file or
 * option leaves the caller's settings as they were. Load chains base, file and options, and falls
 * back to a network without fill if anything failed.
 */
#include "engine/services/AdNetworkSettings.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

/// Checks a value and writes it into the settings; returns what was expected when the value does not fit.
using Setter = std::function<std::string(const Json& value, AdNetworkSettings& s)>;

// One row of the table: the full dotted path as users write it, and the setter that owns checking
// and writing that field.
struct Key {
  std::string name;
  Setter set;
};

// Gives a value's JSON form for an error line, so a string appears in quotes. Anything over 60
// characters keeps its first 57 and gains "...", which makes exactly 60 again.
std::string Describe(const Json& value) {
  std::string text = value.dump();
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

// Setters for a field reached through `pick`, so that nested structs share one helper.
template <class Pick>
Setter NumberIn(Pick pick, double min, double max, std::string expected) {
  // Everything is captured by value because the setter lives on in the key table, long after the
  // arguments of this call are gone.
  return [pick, min, max, expected](const Json& v, AdNetworkSettings& s) -> std::string {
    if (!v.is_number()) return expected;
    const double d = v.get<double>();
    // Both limits are allowed values. The finiteness test comes first because NaN compares false
    // with both limits and would otherwise pass the range check.
    if (!std::isfinite(d) || d < min || d > max) return expected;
    pick(s) = d;
    return {};
  };
}

template <class Pick>
Setter Boolean(Pick pick) {
  return [pick](const Json& v, AdNetworkSettings& s) -> std::string {
    // Numbers are not converted: 0 and 1 are refused, so only JSON true and false reach the field.
    if (!v.is_boolean()) return "true or false";
    pick(s) = v.get<bool>();
    return {};
  };
}

template <class Pick, class Check>
Setter Text(Pick pick, Check check, std::string expected) {
  // The check runs on the whole string before the assignment, so a refused text never reaches the
  // field.
  return [pick, check, expected](const Json& v, AdNetworkSettings& s) -> std::string {
    if (!v.is_string()) return expected;
    const std::string text = v.get<std::string>();
    if (!check(text)) return expected;
    pick(s) = text;
    return {};
  };
}

// Accepts the empty string too, which is how an error message is switched off again: the option
// "consent.updateError=" stores an empty text.
bool AnyText(const std::string&) { return true; }

// Tests only the form of the address: a known lower-case scheme, then at least one more character,
// all of it printable ASCII.
bool IsAddress(const std::string& text) {
  for (const std::string_view scheme : {"http://", "https://", "market://"})
    if (text.size() > scheme.size() && text.compare(0, scheme.size(), scheme) == 0) {
      // Refuses control characters, the space, DEL and every byte above it, so non-ASCII
      // characters have to be percent-encoded.
      for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
      return true;
    }
  return false;
}

// Walks the text once with a single position: a dash before each group but the first, then that
// group's hexadecimal digits in either case. A match is 8+4+4+4+12 digits and 4 dashes, 36
// characters.
bool IsHashedDeviceId(const std::string& text) {
  static constexpr int kGroups[] = {8, 4, 4, 4, 12};
  std::size_t at = 0;
  for (int g = 0; g < 5; ++g) {
    if (g > 0) {
      // The length is tested before the character is read, here and in the digit loop, so a text
      // that ends early is refused without reading past its end.
      if (at >= text.size() || text[at] != '-') return false;
      ++at;
    }
    for (int i = 0; i < kGroups[g]; ++i, ++at)
      if (at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at]))) return false;
  }
  // Characters left over after the fifth group make the text invalid.
  return at == text.size();
}

// One day, 86400 seconds. The error texts below spell this number out, so they have to change
// together with it.
constexpr double kMaxSeconds = 24 * 3600.0;

// Adds the three keys of one ad kind under `name`. The lambdas capture the kind, not a field
// address, because the settings object to write is known only when a setter runs.
void AddKind(std::vector<Key>& keys, const std::string& name, AdKind kind) {
  // The explicit `double&` return type is needed: without it the lambda would return a copy, and
  // the setter could not assign through it.
  keys.push_back({name + ".fill", NumberIn([kind](AdNetworkSettings& s) -> double& { return s.Kind(kind).fill; }, 0,
                                           1, "a number from 0 to 1")});
  keys.push_back({name + ".loadDelay",
                  NumberIn([kind](AdNetworkSettings& s) -> double& { return s.Kind(kind).loadDelay; }, 0,
                           kMaxSeconds, "a number of seconds from 0 to 86400")});
  keys.push_back({name + ".failToShow",
                  Boolean([kind](AdNetworkSettings& s) -> bool& { return s.Kind(kind).failToShow; })});
}

// Gives the top-level and nested duration keys the same range, 0 to 86400 inclusive. Zero has to
// stay valid because several durations use it to mean "wait for a tap".
Setter Seconds(std::function<double&(AdNetworkSettings&)> pick) {
  return NumberIn(std::move(pick), 0, kMaxSeconds, "a number of seconds from 0 to 86400");
}

// Uses the public IsAdUnitId as its check, so the settings accept exactly the identifiers that
// function accepts.
Setter UnitId(std::function<std::string&(AdNetworkSettings&)> pick) {
  return Text(std::move(pick), [](const std::string& t) { return AdNetworkSettings::IsAdUnitId(t); },
              "an ad-unit identifier \"ca-app-pub-<16 digits>/<10 digits>\"");
}

Setter Address(std::function<std::string&(AdNetworkSettings&)> pick) {
  return Text(std::move(pick), IsAddress, "an http://, https:// or market:// address without spaces");
}

// The table is built on the first call and never changes afterwards, so pointers to its entries
// stay valid for the rest of the run. A new setting needs a row here, or its key is reported as
// unknown.
const std::vector<Key>& Keys() {
  static const std::vector<Key> keys = [] {
    std::vector<Key> k;
    k.push_back({"seed", [](const Json& v, AdNetworkSettings& s) -> std::string {
                   // The parser stores a whole number without a minus sign as unsigned, so 7
                   // passes while -1 and 7.0 are refused. Reading it as an integer also keeps
                   // large seeds exact, which a double would not.
                   if (!v.is_number_unsigned()) return "a whole number from 0";
                   s.seed = v.get<std::uint64_t>();
                   return {};
                 }});
    k.push_back({"initDelay", Seconds([](AdNetworkSettings& s) -> double& { return s.initDelay; })});
    AddKind(k, "banner", AdKind::Banner);
    AddKind(k, "interstitial", AdKind::Interstitial);
    AddKind(k, "rewarded", AdKind::Rewarded);
    AddKind(k, "rewardedInterstitial", AdKind::RewardedInterstitial);
    AddKind(k, "appOpen", AdKind::AppOpen);
    k.push_back({"autoCloseSeconds", Seconds([](AdNetworkSettings& s) -> double& { return s.autoCloseSeconds; })});
    k.push_back({"closableAfterSeconds",
                 Seconds([](AdNetworkSettings& s) -> double& { return s.closableAfterSeconds; })});
    k.push_back({"reward.type", Text([](AdNetworkSettings& s) -> std::string& { return s.reward.type; },
                                     [](const std::string& t) { return !t.empty(); }, "a non-empty text")});
    k.push_back({"reward.amount", NumberIn([](AdNetworkSettings& s) -> double& { return s.reward.amount; }, 0, 1e9,
                                           "a number from 0 to 1000000000")});
    k.push_back({"paid.currency", Text([](AdNetworkSettings& s) -> std::string& { return s.paid.currencyCode; },
                                       [](const std::string& t) {
                                         // The length test stands first so that the three index
                                         // reads are in range. Lower case is refused: "USD"
                                         // passes, "usd" does not.
                                         return t.size() == 3 && std::isupper(static_cast<unsigned char>(t[0])) &&
                                                std::isupper(static_cast<unsigned char>(t[1])) &&
                                                std::isupper(static_cast<unsigned char>(t[2]));
                                       },
                                       "a three-letter currency code such as \"USD\"")});
    k.push_back({"paid.valueMicros", [](const Json& v, AdNetworkSettings& s) -> std::string {
                   // The type test guards the conversion on its right. The upper limit is far
                   // below the largest long long, so the narrowing read that follows cannot
                   // overflow. A value of 1500 micros is 0.0015 of a currency unit.
                   if (!v.is_number_unsigned() || v.get<std::uint64_t>() > 1000000000000ull)
                     return "a whole number of micros from 0 to 1000000000000";
                   s.paid.valueMicros = v.get<long long>();
                   return {};
                 }});
    k.push_back({"consent.required", Boolean([](AdNetworkSettings& s) -> bool& { return s.consent.required; })});
    k.push_back(
        {"consent.formAvailable", Boolean([](AdNetworkSettings& s) -> bool& { return s.consent.formAvailable; })});
    // Empty is allowed here and means that this device has no identifier, whereas
    // consentTestDevice below must always hold a full one.
    k.push_back({"consent.deviceHashedId",
                 Text([](AdNetworkSettings& s) -> std::string& { return s.consent.deviceHashedId; },
                      [](const std::string& t) { return t.empty() || IsHashedDeviceId(t); },
                      "empty or a hashed device identifier in the 8-4-4-4-12 hexadecimal form")});
    k.push_back({"consent.updateError",
                 Text([](AdNetworkSettings& s) -> std::string& { return s.consent.updateError; }, AnyText, "a text")});
    k.push_back({"consent.formError",
                 Text([](AdNetworkSettings& s) -> std::string& { return s.consent.formError; }, AnyText, "a text")});
    k.push_back({"consent.loadDelay", Seconds([](AdNetworkSettings& s) -> double& { return s.consent.loadDelay; })});
    k.push_back({"consent.answerAfterSeconds",
                 Seconds([](AdNetworkSettings& s) -> double& { return s.consent.answerAfterSeconds; })});
    // The words are matched exactly, case included, and any other text returns before the field is
    // written.
    k.push_back({"rateUs.answer", [](const Json& v, AdNetworkSettings& s) -> std::string {
                   const char* expected = "one of \"rated\", \"remind\", \"declined\"";
                   if (!v.is_string()) return expected;
                   const std::string t = v.get<std::string>();
                   if (t == "rated")
                     s.rateUs.answer = RateUsState::Rated;
                   else if (t == "remind")
                     s.rateUs.answer = RateUsState::Remind;
                   else if (t == "declined")
                     s.rateUs.answer = RateUsState::Declined;
                   else
                     return expected;
                   return {};
                 }});
    k.push_back({"rateUs.answerAfterSeconds",
                 Seconds([](AdNetworkSettings& s) -> double& { return s.rateUs.answerAfterSeconds; })});
    // The upper limit is the start of the year 3000, counted in seconds since 1970.
    k.push_back({"clock.start", NumberIn([](AdNetworkSettings& s) -> double& { return s.clock.start; }, 0, 32503680000.0,
                                         "seconds since 1970 from 0 to 32503680000")});
    k.push_back({"clock.rate", NumberIn([](AdNetworkSettings& s) -> double& { return s.clock.rate; }, 0, 1e6,
                                        "a number from 0 to 1000000")});
    k.push_back({"units.banner", UnitId([](AdNetworkSettings& s) -> std::string& { return s.units.banner; })});
    k.push_back(
        {"units.interstitial", UnitId([](AdNetworkSettings& s) -> std::string& { return s.units.interstitial; })});
    k.push_back({"units.rewarded", UnitId([](AdNetworkSettings& s) -> std::string& { return s.units.rewarded; })});
    k.push_back({"units.rewardedInterstitial",
                 UnitId([](AdNetworkSettings& s) -> std::string& { return s.units.rewardedInterstitial; })});
    k.push_back({"units.appOpen", UnitId([](AdNetworkSettings& s) -> std::string& { return s.units.appOpen; })});
    k.push_back({"links.googlePlayPrefix",
                 Address([](AdNetworkSettings& s) -> std::string& { return s.links.googlePlayPrefix; })});
    k.push_back(
        {"links.amazonPrefix", Address([](AdNetworkSettings& s) -> std::string& { return s.links.amazonPrefix; })});
    k.push_back({"links.moreGames", Address([](AdNetworkSettings& s) -> std::string& { return s.links.moreGames; })});
    k.push_back({"links.privacy", Address([](AdNetworkSettings& s) -> std::string& { return s.links.privacy; })});
    k.push_back({"bannerKeyword", Text([](AdNetworkSettings& s) -> std::string& { return s.bannerKeyword; },
                                       [](const std::string& t) { return !t.empty(); }, "a non-empty text")});
    k.push_back({"consentTestDevice",
                 Text([](AdNetworkSettings& s) -> std::string& { return s.consentTestDevice; }, IsHashedDeviceId,
                      "a hashed device identifier in the 8-4-4-4-12 hexadecimal form")});
    return k;
  }();
  return keys;
}

// Compares whole dotted names, so "banner" alone does not find "banner.fill". Returns null for an
// unknown name; a found pointer refers into the static table and must not be freed.
const Key* FindKey(std::string_view name) {
  for (const Key& key : Keys())
    if (key.name == name) return &key;
  return nullptr;
}

// One value at `key`, applied to `s`; problems go to `errors` as "<source>: <key>: ...".
void ApplyValue(const std::string& source, const std::string& key, const Json& value, AdNetworkSettings& s,
                std::vector<std::string>& errors) {
  const Key* k = FindKey(key);
  if (!k) {
    errors.push_back(source + ": unknown key '" + key + "'");
    return;
  }
  // An empty result from the setter means that the value was stored. The option banner.fill=2
  // gives "option 'banner.fill=2': banner.fill: expected a number from 0 to 1, got 2".
  if (const std::string expected = k->set(value, s); !expected.empty())
    errors.push_back(source + ": " + key + ": expected " + expected + ", got " + Describe(value));
}

// Walks nested objects down to their values, naming each by its dotted path.
void ApplyObject(const std::string& source, const std::string& prefix, const Json& object, AdNetworkSettings& s,
                 std::vector<std::string>& errors) {
  // Goes on after a bad value, so one pass over a file reports all its problems instead of just
  // the first.
  for (const auto& [name, value] : object.items()) {
    // {"consent": {"required": true}} becomes "consent.required". A member already named
    // "consent.required" at the top level yields the same key and works as well.
    const std::string key = prefix.empty() ? name : prefix + "." + name;
    // Only objects are entered. An array goes to ApplyValue as one value and is refused there,
    // since no setter takes arrays. An object in place of a plain value fails by its inner name:
    // {"seed": {"a": 1}} reports the unknown key 'seed.a'.
    if (value.is_object())
      ApplyObject(source, key, value, s, errors);
    else
      ApplyValue(source, key, value, s, errors);
  }
}

}  // namespace

// Returns a reference into this object, valid as long as the object lives. The key table writes
// through it, so a new kind needs a case here as well as its AddKind row.
AdKindSettings& AdNetworkSettings::Kind(AdKind kind) {
  switch (kind) {
    case AdKind::Banner: return banner;
    case AdKind::Interstitial: return interstitial;
    case AdKind::Rewarded: return rewarded;
    case AdKind::RewardedInterstitial: return rewardedInterstitial;
    case AdKind::AppOpen: return appOpen;
  }
  // Reached only with a value that matches no case; the function still has to return a reference
  // to something.
  return banner;
}

const AdKindSettings& AdNetworkSettings::Kind(AdKind kind) const {
  // Casting const away is sound because the other overload only selects a member and writes
  // nothing.
  return const_cast<AdNetworkSettings*>(this)->Kind(kind);
}

// Changes just the three automatic answers. The other fields keep their defaults, so
// closableAfterSeconds still holds back the close button for 1 second.
AdNetworkSettings AdNetworkSettings::ForWindow() {
  AdNetworkSettings s;
  s.autoCloseSeconds = 0;
  s.consent.answerAfterSeconds = 0;
  s.rateUs.answerAfterSeconds = 0;
  return s;
}

AdNetworkSettings AdNetworkSettings::NoFill() { return NoFill(AdNetworkSettings{}); }

// Takes its own copy, so the caller's settings stay as they are. Only the fill shares change;
// delays, unit identifiers and addresses come through from the base.
AdNetworkSettings AdNetworkSettings::NoFill(AdNetworkSettings base) {
  AdNetworkSettings s = std::move(base);
  for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded, AdKind::RewardedInterstitial,
                      AdKind::AppOpen})
    s.Kind(kind).fill = 0;
  return s;
}

bool AdNetworkSettings::ApplyJsonText(std::string_view text, const std::string& source, AdNetworkSettings& settings,
                                      std::vector<std::string>& errors) {
  Json json;
  try {
    // The fourth argument makes the parser throw on bad input, which the handler below turns into
    // an error line carrying the parser's own message.
    json = Json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    errors.push_back(source + ": not valid JSON: " + e.what());
    return false;
  }
  // Text such as 5 or [1] is valid JSON but has no keys to apply, so it is refused before the
  // walk.
  if (!json.is_object()) {
    errors.push_back(source + ": expected an object of settings, got " + Describe(json));
    return false;
  }
  AdNetworkSettings changed = settings;
  // The list may already hold lines from earlier sources, so success is judged by whether it grew,
  // not by whether it is empty.
  const std::size_t before = errors.size();
  ApplyObject(source, "", json, changed, errors);
  if (errors.size() != before) return false;
  settings = std::move(changed);
  return true;
}

bool AdNetworkSettings::ApplyFile(const std::filesystem::path& path, AdNetworkSettings& settings,
                                  std::vector<std::string>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path.string() + ": cannot be read");
    return false;
  }
  std::ostringstream text;
  // An empty file produces empty text, which is then refused as invalid JSON and not taken as "no
  // changes".
  text << in.rdbuf();
  return ApplyJsonText(text.str(), path.string(), settings, errors);
}

bool AdNetworkSettings::ApplyOption(std::string_view option, AdNetworkSettings& settings,
                                    std::vector<std::string>& errors) {
  const std::string source = "option '" + std::string(option) + "'";
  const std::size_t equals = option.find('=');
  // The first "=" splits the option, so later ones belong to the value and an address with a query
  // stays whole. A missing key is an error; a missing value is not and becomes an empty string.
  if (equals == std::string_view::npos || equals == 0) {
    errors.push_back(source + ": expected key=value");
    return false;
  }
  const std::string key(option.substr(0, equals));
  const std::string text(option.substr(equals + 1));
  Json value;
  try {
    // Numbers, true, false and quoted strings keep their JSON type. A text key whose value looks
    // like a number therefore needs the quotes: reward.type=5 is refused, reward.type="5" is
    // stored.
    value = Json::parse(text);
    // No key takes an object, array or null, so these go back to the literal text. A text key can
    // then hold the word null, and other keys report it as a wrong value.
    if (value.is_object() || value.is_array() || value.is_null()) value = text;
  } catch (const Json::parse_error&) {
    value = text;  // a bare word is a string: rateUs.answer=rated
  }
  AdNetworkSettings changed = settings;
  const std::size_t before = errors.size();
  ApplyValue(source, key, value, changed, errors);
  if (errors.size() != before) return false;
  settings = std::move(changed);
  return true;
}

AdNetworkSettings AdNetworkSettings::Load(const std::filesystem::path& path, const std::vector<std::string>& options,
                                          const AdNetworkSettings& base) {
  AdNetworkSettings settings = base;
  std::vector<std::string> errors;
  // The results of the Apply calls are not needed because the error list tells the same. Every
  // source is tried even after a failure, so one run logs all problems. A later option overrides
  // an earlier one and the file.
  if (!path.empty()) ApplyFile(path, settings, errors);
  for (const std::string& option : options) ApplyOption(option, settings, errors);
  if (errors.empty()) return settings;
  for (const std::string& e : errors) Log::Error("ad network settings: " + e);
  Log::Error("ad network settings: running with an ad network that fills nothing");
  // Starts again from the base, so even the changes that were accepted are dropped once any other
  // one failed.
  return NoFill(base);
}

AdNetworkSettings AdNetworkSettings::Load(const std::filesystem::path& path, const std::vector<std::string>& options) {
  return Load(path, options, AdNetworkSettings{});
}

bool AdNetworkSettings::IsAdUnitId(std::string_view id) {
  // substr shortens its count to the text available, so an identifier shorter than the prefix
  // compares unequal and does not throw.
  if (id.substr(0, kApplicationPrefix.size()) != kApplicationPrefix) return false;
  id.remove_prefix(kApplicationPrefix.size());
  // With the prefix removed, 27 characters must remain: digits at 0 to 15, the slash at 16, digits
  // at 17 to 26. The size test comes first so that index 16 exists.
  if (id.size() != 16 + 1 + 10 || id[16] != '/') return false;
  for (std::size_t i = 0; i < id.size(); ++i)
    if (i != 16 && !std::isdigit(static_cast<unsigned char>(id[i]))) return false;
  return true;
}

}  // namespace engine
