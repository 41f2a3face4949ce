// Content's JSON reader parses quickly and falls back to the exact parser for messages: whatever text it
// is given, it must give the very document (value kinds, key order, repeated keys) or the very error that
// nlohmann's parser with comments gives.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/reflect/LoadContext.h"
#include "engine/scene/Content.h"

namespace {

using engine::reflect::Json;

/// Kinds, values and key order, all of it: nlohmann's == takes 1 and 1u and 1.0 for one another.
::testing::AssertionResult Same(const Json& a, const Json& b, const std::string& at = "") {
  // type() tells signed, unsigned and floating numbers apart, so this check has to come before any
  // comparison of values. Both dumps go into the failure text because a kind mismatch may print
  // the same digits twice.
  if (a.type() != b.type())
    return ::testing::AssertionFailure() << at << ": " << a.type_name() << " " << a.dump() << " vs "
                                         << b.type_name() << " " << b.dump();
  if (a.is_object()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
    // Both iterators advance together, which is sound because the sizes were found equal above.
    // Members are paired by position and not looked up by key, so the same members in another
    // order fail here.
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
      if (x.key() != y.key()) return ::testing::AssertionFailure() << at << ": key " << x.key() << " vs " << y.key();
      // The path grows by one step per level, so a mismatch deep in a document is reported as, for
      // example, "/objects/0/id: ...". The first difference ends the walk.
      if (auto r = Same(x.value(), y.value(), at + "/" + x.key()); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
    for (std::size_t i = 0; i < a.size(); ++i)
      if (auto r = Same(a[i], b[i], at + "/" + std::to_string(i)); !r) return r;
    return ::testing::AssertionSuccess();
  }
  // -0.0 == 0.0 holds for doubles, so a lost minus sign would pass a plain comparison. Floats
  // therefore have their sign bits compared as well, while other kinds need just the values.
  if (a.is_number_float() ? std::signbit(a.get<double>()) != std::signbit(b.get<double>()) || a != b : a != b)
    return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
  return ::testing::AssertionSuccess();
}

// name ends up in the generated test name, so it must be unique and made of letters, digits or
// underscores. json is a std::string because the Deep text is built at run time.
struct Text {
  const char* name;
  std::string json;
};

class JsonRead : public ::testing::TestWithParam<Text> {};

// The table holds no expected results: nlohmann's parser runs on the same text, and whether it
// throws decides which half of the test applies. A new text can be added without working out its
// outcome by hand.
TEST_P(JsonRead, GivesWhatTheExactParserGives) {
  const std::string& text = GetParam().json;
  engine::reflect::LoadContext ctx("file.json");
  const std::optional<Json> read = engine::Content::ParseJson(text, ctx);
  try {
    // The last three arguments mean no callback, throw on errors, and skip comments.
    const Json exact = Json::parse(text.begin(), text.end(), nullptr, true, true);
    // This must be an ASSERT, since the next line dereferences read. The streamed text is
    // evaluated on failure alone.
    ASSERT_TRUE(read.has_value()) << (ctx.HasErrors() ? ctx.Errors()[0].Format() : "");
    EXPECT_TRUE(Same(*read, exact));
    EXPECT_FALSE(ctx.HasErrors());
  } catch (const nlohmann::json::exception& e) {
    // dump() is reached just when the expectation fails, which is when read does hold a value.
    EXPECT_FALSE(read.has_value()) << read->dump();
    ASSERT_EQ(ctx.Errors().size(), 1u);
    const std::string what = e.what();
    // Cutting after the first "] " removes the bracketed exception name. The same cut works for
    // the out_of_range error that 1e400 raises, as it carries the same kind of prefix.
    const std::string message = what.substr(what.find("] ") + 2);  // after "[json.exception.parse_error.101] "
    // A substring match leaves the reader free to put its own words before the parser's.
    EXPECT_NE(ctx.Errors()[0].message.find(message), std::string::npos) << ctx.Errors()[0].message;
  }
}

// Several entries sit on a boundary: 18446744073709551615 is the largest unsigned 64-bit value,
// and one more makes nlohmann store a float. Deep nests 2000 arrays, and Same recurses once for
// each of them.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonRead,
    ::testing::Values(
        Text{"Scene", R"({"objects": [{"id": "a", "transform": {"position": [1, -2, 3.5]}, "children": []}]})"},
        Text{"Numbers", R"([0, -0, 1, -1, 0.0, -0.0, 1e3, 1E-3, 2.5e+2, 18446744073709551615, 9223372036854775807,
                          -9223372036854775808, 0.1, 1.7976931348623157e308, 5e-324])"},
        Text{"IntegersBeyondSixtyFourBits", "[18446744073709551616, -9223372036854775809, 123456789012345678901234]"},
        Text{"NumberTooLarge", "[1e400]"},
        Text{"Strings", R"(["", "plain", "esc \" \\ \/ \b \f \n \r \t", "\u00e9\u4e2d\ud83d\ude00", "é中😀", "a/b // c"])"},
        Text{"LoneSurrogates", R"(["\ud800", "\udc00x"])"},
        Text{"BadUtf8", "[\"\xC3\x28\"]"},
        Text{"ControlCharacter", "[\"a\tb\"]"},
        Text{"RepeatedKeys", R"({"a": 1, "b": 2, "a": {"x": [3]}, "c": 4, "b": null})"},
        Text{"RepeatedKeysInALongObject",
             R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,"k11":11,"k12":12,
                 "k13":13,"k14":14,"k15":15,"k16":16,"k17":17,"k18":18,"k19":19,"k20":20,"k21":21,"k22":22,
                 "k23":23,"k24":24,"k3":"again","k24":[]})"},
        Text{"Comments", "// first\n{ /* a */ \"a\" /* b */ : // c\n [1, /* d \n e */ 2] } // last"},
        Text{"CommentAtTheEnd", "[1] //"},
        Text{"CommentsWithCarriageReturns", "{\"a\": 1, // x\r\"b\": 2}"},
        Text{"SlashesInStrings", R"({"url": "http://x/*y*/", "q": "\"//\""})"},
        Text{"OpenBlockComment", "[1] /* never closed"},
        Text{"StraySlash", "[1, / 2]"},
        Text{"CommentInsideANumber", "[12/**/3]"},
        Text{"ByteOrderMark", "\xEF\xBB\xBF{\"a\": 1}"},
        Text{"Literals", "[true, false, null]"},
        Text{"Scalar", "  42  "},
        Text{"Empty", ""},
        Text{"OnlyAComment", "// nothing"},
        Text{"TrailingComma", "{\"objects\": [\n  {\"name\": \"x\",}\n]}"},
        Text{"TrailingText", "{} x"},
        Text{"LeadingZero", "[01]"},
        Text{"Deep", std::string(2000, '[') + std::string(2000, ']')}),
    [](const ::testing::TestParamInfo<Text>& info) { return std::string(info.param.name); });

}  // namespace
