// Autoplay scripts: mistakes are errors when the script is read, and inputs land in the frames a person
// would produce them in.

#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/scene/Content.h"

namespace {

using engine::reflect::Json;

// One script holding a single mistake. The name becomes part of the test's name, so it must be
// unique in the list and use only letters and digits.
struct ScriptCase {
  const char* name;
  const char* script;
  const char* error;
};

class BadScripts : public ::testing::TestWithParam<ScriptCase> {};

// The error text is compared whole, with the "s.json: " prefix added here, so any change of
// wording in the reader has to be repeated in the table.
TEST_P(BadScripts, AreRefusedWithTheirPlace) {
  std::vector<engine::reflect::LoadError> errors;
  auto driver = oak::AutoplayDriver::FromJson(Json::parse(GetParam().script), "s.json", errors);
  EXPECT_EQ(driver, nullptr);
  // Stops the test unless there is exactly one error, because the next line reads errors[0].
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].Format(), std::string("s.json: ") + GetParam().error);
}

// The first case spells out the full list of known actions, so adding or renaming an action
// changes its expected text.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadScripts,
    ::testing::Values(
        ScriptCase{"UnknownAction", R"({"steps": [{"do": "jump"}]})",
                   "at /steps/0/do: unknown action 'jump' (known: axis, background, end, expect, foreground, hold, key, log, move, press, release, tap, tap-world, wait)"},
        ScriptCase{"UnknownButton", R"({"steps": [{"do": "press", "button": "Fly"}]})", "at /steps/0/button: unknown button 'Fly'"},
        ScriptCase{"UnknownAxis", R"({"steps": [{"do": "axis", "name": "Sideways", "value": 1}]})", "at /steps/0/name: unknown axis 'Sideways'"},
        ScriptCase{"UnknownKey", R"({"steps": [{"do": "key", "key": "Hyper"}]})", "at /steps/0/key: unknown key 'Hyper'"},
        ScriptCase{"MisspelledKey", R"({"steps": [{"do": "tap", "path": "A", "fro": 1}]})", "at /steps/0/fro: unknown key 'fro' for action 'tap'"},
        ScriptCase{"TwoTriggers", R"({"steps": [{"at": 1, "after": 2}]})", "at /steps/0: a step has at most one of \"at\", \"after\" and \"when\""},
        ScriptCase{"AxisOutOfRange", R"({"steps": [{"do": "axis", "name": "Vertical", "value": 2}]})", "at /steps/0/value: an axis value is between -1 and 1"},
        ScriptCase{"NoSteps", R"({"stpes": []})", "an autoplay script is an object with a \"steps\" list"}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// Input state is static and shared by the tests of this process, so it is reset first; a button
// left over from another test would show up in the frames.
TEST(AutoplayInput, APressIsDownInItsFrameHeldForItsTimeAndUpAfter) {
  engine::Input::Reset();
  engine::Runtime rt;
  std::vector<engine::reflect::LoadError> errors;
  auto driver = oak::AutoplayDriver::FromJson(
      Json::parse(R"({"steps": [{"at": 0.05, "do": "press", "button": "Jump", "for": 0.1}]})"), "s", errors);
  ASSERT_NE(driver, nullptr);
  rt.AddSubsystem(std::move(driver));
  rt.AddSubsystem(std::make_unique<engine::InputSystem>());
  std::vector<std::string> frames;
  // The buttons are read after each frame has run, so entry i describes time (i + 1) * 0.02 s. The
  // step at 0.05 s falls between frame 2 (0.04) and frame 3 (0.06) and therefore first shows in
  // entry 2.
  for (int i = 0; i < 12; ++i) {
    rt.Frame(0.02);
    std::string f;
    if (engine::Input::GetButtonDown("Jump")) f += "down ";
    if (engine::Input::GetButton("Jump")) f += "held ";
    if (engine::Input::GetButtonUp("Jump")) f += "up";
    frames.push_back(f);
  }
  // Frame 3 (t = 0.06) presses; 0.1 s later (t = 0.16, frame 8) releases.
  const std::vector<std::string> expected = {"", "", "down held ", "held ", "held ", "held ", "held ", "up", "", "", "", ""};
  // The empty entries at the end check that "up" lasts a single frame and that the press does not
  // repeat.
  EXPECT_EQ(frames, expected);
}

}  // namespace
