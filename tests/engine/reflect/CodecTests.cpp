// Field values read from data: what each field type accepts, and the message for what it does not.

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Registry.h"
#include "tests/support/Probe.h"

namespace {

using engine::reflect::Json;
using engine::reflect::LoadContext;

// Feeds one JSON value at a time to one field of a Probe and checks the outcome. The global
// registry, filled by RegisterProbeTypes, turns a field name into a reader; the reader writes into
// the probe and puts its complaints into a LoadContext, where the test looks for them. The table
// checks acceptance and the exact wording of messages, and the last test checks the values that
// arrive. Registration comes first in each test, so a test can also run alone.
struct FieldCase {
  const char* field;
  const char* json;
  const char* error;  // empty: accepted
};

class CodecTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CodecTest, ReadsOrExplains) {
  oaktest::RegisterProbeTypes();
  engine::Runtime rt;
  oaktest::Probe probe;  // not attached: fields only
  const auto& r = engine::reflect::Registry::Global();
  const auto* type = r.Find("oaktest::Probe");
  ASSERT_NE(type, nullptr);
  const auto f = r.FindField(*type, GetParam().field);
  ASSERT_TRUE(f);
  LoadContext ctx("probe.json");
  // The lookup returns the field together with its owner type, and fromObject turns the probe into
  // the pointer that this owner's readers work on. The last argument is the path that messages
  // start from; readers of nested values extend it.
  f.field->read(f.owner->fromObject(&probe), Json::parse(GetParam().json), ctx, std::string("/") + GetParam().field);
  const std::string expected = GetParam().error;
  if (expected.empty()) {
    // The streamed message is evaluated only when the check fails, so Errors()[0] is not touched
    // while the list is empty.
    EXPECT_FALSE(ctx.HasErrors()) << ctx.Errors()[0].Format();
  } else {
    ASSERT_EQ(ctx.Errors().size(), 1u);
    // The expected text brings its own colon because nested errors lengthen the path first: "/1:
    // expected..." on numbers becomes "probe.json: at /numbers/1: expected...".
    EXPECT_EQ(ctx.Errors()[0].Format(), "probe.json: at /" + std::string(GetParam().field) + expected);
  }
}

// A number counts as whole by its value, so 3.0 passes and 3.5 does not. 4294967296 is 2 to the
// power 32, refused for its size although the message calls it whole. Booleans and numbers do not
// stand in for each other. A quaternion of four zeros describes no rotation and is refused like a
// wrong shape. A misspelt key is an error, not skipped.
INSTANTIATE_TEST_SUITE_P(
    Fields, CodecTest,
    ::testing::Values(FieldCase{"count", "3", ""}, FieldCase{"count", "3.0", ""},
                      FieldCase{"count", "3.5", ": expected a whole number, got a number 3.5"},
                      FieldCase{"count", "\"3\"", ": expected a whole number, got a string \"3\""},
                      FieldCase{"count", "4294967296", ": expected a whole number, got a whole number 4294967296"},
                      FieldCase{"speed", "2", ""}, FieldCase{"speed", "true", ": expected a number, got a boolean true"},
                      FieldCase{"flag", "1", ": expected true or false, got a whole number 1"},
                      FieldCase{"text", "null", ": expected a string, got null null"},
                      FieldCase{"position", "[1, 2, 3]", ""},
                      FieldCase{"position", "[1, 2]", ": expected [x, y, z], got a list"},
                      FieldCase{"rotation", "[0, 90, 0]", ""},
                      FieldCase{"rotation", "{\"x\": 0, \"y\": 0, \"z\": 0, \"w\": 1}", ""},
                      FieldCase{"rotation", "{\"x\": 0, \"y\": 0, \"z\": 0, \"w\": 0}",
                                ": expected [x, y, z] in degrees or {\"x\", \"y\", \"z\", \"w\"}, got an object"},
                      FieldCase{"tint", "\"#FF8000\"", ""}, FieldCase{"tint", "[1, 0.5, 0]", ""},
                      FieldCase{"tint", "\"#GG0000\"", ": expected [r, g, b, a] or \"#RRGGBBAA\", got a string \"#GG0000\""},
                      FieldCase{"mode", "\"Walk\"", ""}, FieldCase{"mode", "2", ""},
                      FieldCase{"mode", "\"Fly\"", ": expected a value of oaktest::ProbeMode (Idle, Walk, Run), got \"Fly\""},
                      FieldCase{"numbers", "[1, 2, 3]", ""},
                      FieldCase{"numbers", "[1, \"two\"]", "/1: expected a whole number, got a string \"two\""},
                      FieldCase{"inner", "{\"level\": 2, \"label\": \"a\"}", ""},
                      FieldCase{"inner", "{\"levle\": 2}", "/levle: unknown field 'levle' of oaktest::ProbeInner"},
                      FieldCase{"other", "7", ": expected a reference \"#id\" or \"#id:Type\" to engine::GameObject, got a whole number 7"},
                      FieldCase{"other", "\"player\"", ": expected a reference \"#id\" or \"#id:Type\", got \"player\""}));

TEST(Codec, ReadValuesLandInTheFields) {
  oaktest::RegisterProbeTypes();
  engine::Runtime rt;
  oaktest::Probe probe;
  const auto& r = engine::reflect::Registry::Global();
  const auto* type = r.Find("oaktest::Probe");
  LoadContext ctx("probe.json");
  auto read = [&](const char* field, const char* json) {
    const auto f = r.FindField(*type, field);
    f.field->read(f.owner->fromObject(&probe), Json::parse(json), ctx, field);
  };
  read("rotation", "[0, 90, 0]");
  read("tint", "\"#FF800080\"");
  read("mode", "\"Run\"");
  // The first element leaves out label, which is allowed; just unknown keys are errors.
  read("inners", "[{\"level\": 1}, {\"level\": 2, \"label\": \"b\"}]");
  // All four reads share one context, so this single check covers them before their results are
  // looked at.
  ASSERT_FALSE(ctx.HasErrors());
  // A quarter turn about y carries +z onto +x, which shows that the list was read as degrees.
  const engine::Vec3 forward = probe.rotation * engine::Vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1, 1e-5);
  EXPECT_NEAR(forward.z, 0, 1e-5);
  // Hex 80 is 128, and the last pair of digits is the alpha.
  EXPECT_FLOAT_EQ(probe.tint.g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(probe.tint.a, 128 / 255.0f);
  EXPECT_EQ(probe.mode, oaktest::ProbeMode::Run);
  ASSERT_EQ(probe.inners.size(), 2u);
  EXPECT_EQ(probe.inners[1].label, "b");
}

}  // namespace
