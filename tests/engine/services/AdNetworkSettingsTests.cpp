// The ad network's settings: the file, command-line options, and the errors that name the source and
// the key and leave the settings as they were.

#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/services/AdNetworkSettings.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Applies a file's text and then options to the same object, so the second step also shows that
// options build on earlier values. The nested key "fill" inside "rewarded" and the path
// rewarded.fill name the same setting.
TEST(AdNetworkSettings, AFileSetsNestedKeysAndOptionsSetTheSameKeysByPath) {
  AdNetworkSettings s;
  std::vector<std::string> errors;
  ASSERT_TRUE(AdNetworkSettings::ApplyJsonText(R"({
      // comments are allowed
      "seed": 42,
      "interstitial": { "fill": 0.25, "loadDelay": 2 },
      "appOpen": { "failToShow": true },
      "consent": { "required": true },
      "rateUs": { "answer": "rated" },
      "units": { "banner": "ca-app-pub-1111111111111111/2222222222" }
    })", "ads.json", s, errors));
  EXPECT_THAT(errors, IsEmpty());
  EXPECT_EQ(s.seed, 42u);
  // Exact comparison is fine for 0.25, which a double holds without rounding.
  EXPECT_EQ(s.interstitial.fill, 0.25);
  EXPECT_EQ(s.interstitial.loadDelay, 2);
  EXPECT_TRUE(s.appOpen.failToShow);
  EXPECT_TRUE(s.consent.required);
  EXPECT_EQ(s.rateUs.answer, RateUsState::Rated);
  EXPECT_EQ(s.units.banner, "ca-app-pub-1111111111111111/2222222222");
  EXPECT_EQ(s.rewarded.fill, 1);  // untouched keys keep their values

  // The values cover a number, true or false, a word from a fixed set and a web address. They
  // stand bare after the equals sign, without the quotes that JSON would need.
  for (const char* option : {"rewarded.fill=0", "clock.rate=3600", "consent.formAvailable=false",
                             "rateUs.answer=declined", "links.privacy=https://example.com/p"})
    EXPECT_TRUE(AdNetworkSettings::ApplyOption(option, s, errors)) << option;
  // The same list has been passed to every call so far, so its being empty speaks for the file and
  // the options together.
  EXPECT_THAT(errors, IsEmpty());
  EXPECT_EQ(s.rewarded.fill, 0);
  EXPECT_EQ(s.clock.rate, 3600);
  EXPECT_FALSE(s.consent.formAvailable);
  EXPECT_EQ(s.rateUs.answer, RateUsState::Declined);
  EXPECT_EQ(s.links.privacy, "https://example.com/p");
}

TEST(AdNetworkSettings, BadValuesAreNamedAndNothingIsApplied) {
  // The messages are matched as substrings, so some entries give just the beginning. The moreGames
  // entry uses the delimiter j because its JSON contains a parenthesis followed by a quote, which
  // would end a plain raw string early.
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"interstitial": {"fill": 1.5}})", "ads.json: interstitial.fill: expected a number from 0 to 1, got 1.5"},
      {R"({"interstitial": {"fil": 1}})", "ads.json: unknown key 'interstitial.fil'"},
      {R"({"consent": {"required": "yes"}})", "ads.json: consent.required: expected true or false, got \"yes\""},
      {R"({"units": {"appOpen": "ca-app-pub-123/456"}})", "ads.json: units.appOpen: expected an ad-unit identifier"},
      {R"j({"links": {"moreGames": "javascript:alert(1)"}})j", "ads.json: links.moreGames: expected an http://"},
      {R"({"seed": -3})", "ads.json: seed: expected a whole number from 0"},
      {R"({"consentTestDevice": "not-a-hash"})", "ads.json: consentTestDevice: expected a hashed device identifier"},
      {R"([1, 2])", "ads.json: expected an object of settings"},
      {R"({"seed": 1,)", "ads.json: not valid JSON"},
  };
  for (const auto& c : cases) {
    AdNetworkSettings s;
    // A marker that none of the texts sets. It would expose a failed call that puts the settings
    // back to their defaults instead of leaving them alone.
    s.interstitial.loadDelay = 9;
    std::vector<std::string> errors;
    EXPECT_FALSE(AdNetworkSettings::ApplyJsonText(c.json, "ads.json", s, errors)) << c.json;
    ASSERT_EQ(errors.size(), 1u) << c.json;
    EXPECT_THAT(errors[0], HasSubstr(c.message));
    EXPECT_EQ(s.interstitial.loadDelay, 9);
  }
  // A good key beside a bad one is not applied either.
  AdNetworkSettings s;
  std::vector<std::string> errors;
  // seed comes first and is valid, so a reader that wrote values as it met them would leave 5
  // behind. The expected 1 is the default.
  EXPECT_FALSE(AdNetworkSettings::ApplyJsonText(R"({"seed": 5, "rewarded": {"fill": -1}})", "ads.json", s, errors));
  EXPECT_EQ(s.seed, 1u);
}

// The three options fail at different stages: no equals sign, a value that can't be read, and a
// key that doesn't exist. The calls share one list, so the messages must be appended in call
// order.
TEST(AdNetworkSettings, BadOptionsAreNamed) {
  AdNetworkSettings s;
  std::vector<std::string> errors;
  EXPECT_FALSE(AdNetworkSettings::ApplyOption("interstitial.fill", s, errors));
  EXPECT_FALSE(AdNetworkSettings::ApplyOption("banner.loadDelay=soon", s, errors));
  EXPECT_FALSE(AdNetworkSettings::ApplyOption("volume=3", s, errors));
  EXPECT_THAT(errors, ElementsAre("option 'interstitial.fill': expected key=value",
                                  "option 'banner.loadDelay=soon': banner.loadDelay: expected a number of seconds "
                                  "from 0 to 86400, got \"soon\"",
                                  "option 'volume=3': unknown key 'volume'"));
  // Compared with a newly made object, so the test doesn't depend on what the default delay is.
  EXPECT_EQ(s.banner.loadDelay, AdNetworkSettings{}.banner.loadDelay);
}

// Load returns settings even on failure, so unlike the Apply functions it tells of errors through
// the log. The test follows a good load, a bad option and a file that is gone.
TEST(AdNetworkSettings, LoadFallsBackToAnAdNetworkThatFillsNothing) {
  Log::SetEchoToStderr(false);
  // The process id keeps test processes that run at the same time from sharing a file.
  const auto file = std::filesystem::temp_directory_path() / ("oak-ads-" + std::to_string(::getpid()) + ".json");
  {
    // The inner scope closes the stream, so the text is on disk before Load reads it.
    std::ofstream out(file);
    out << R"({"interstitial": {"loadDelay": 4}})";
  }
  // One capture serves the whole test. The check for zero errors therefore has to come before the
  // loads that are meant to fail.
  LogCapture log;
  const AdNetworkSettings good = AdNetworkSettings::Load(file, {"rewarded.fill=0.5"});
  // The three values come from three layers: the delay from the file, the rewarded fill from the
  // option, and the interstitial fill from the defaults.
  EXPECT_EQ(good.interstitial.loadDelay, 4);
  EXPECT_EQ(good.rewarded.fill, 0.5);
  EXPECT_EQ(good.interstitial.fill, 1);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);

  // The file is still good and the option alone is wrong, yet the file's delay of 4 must be
  // dropped too. The third argument is the base that the result falls back to.
  const AdNetworkSettings bad = AdNetworkSettings::Load(file, {"rewarded.fill=2"}, AdNetworkSettings::ForWindow());
  EXPECT_EQ(bad.autoCloseSeconds, 0);  // the base stays
  EXPECT_EQ(bad.interstitial.loadDelay, AdNetworkSettings{}.interstitial.loadDelay);  // the file is not half-applied
  // The failed load must set fill to 0 for these kinds, since the default of 1 would let ads load
  // under settings nobody asked for.
  for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded, AdKind::RewardedInterstitial,
                      AdKind::AppOpen})
    EXPECT_EQ(bad.Kind(kind).fill, 0);
  EXPECT_TRUE(log.Contains("ad network settings: option 'rewarded.fill=2': rewarded.fill: expected a number from 0 "
                           "to 1, got 2"));
  EXPECT_TRUE(log.Contains("ad network settings: running with an ad network that fills nothing"));

  // Removes the temporary file and at the same time sets up the last case. The result of the next
  // Load is ignored, because the log line is what counts.
  std::filesystem::remove(file);
  AdNetworkSettings::Load(file, {});
  EXPECT_TRUE(log.Contains("ad network settings: " + file.string() + ": cannot be read"));
  Log::SetEchoToStderr(true);
}

}  // namespace
