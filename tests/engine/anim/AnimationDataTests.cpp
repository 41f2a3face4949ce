// Controllers and clips with mistakes: each is refused with a message naming the file, the place in it
// and what was expected, and nothing of it is kept.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/Assets.h"
#include "tests/engine/anim/AnimTestRig.h"

namespace engine {
namespace {

/// A state behaviour with a reference, which a shared controller cannot fill.
class Pointer final : public StateMachineBehaviour {
 public:
  // The BehaviourReference case tries to set this to "#hand" from a controller file.
  Ref<Transform> at;
  // The registered name is the one the JSON cases use as "type". The declared base marks it as a
  // state behaviour; a type without that base, such as engine::Animator in the BehaviourNotOne
  // case, is refused for that alone.
  static void Register(reflect::Registry& r) {
    r.Component<Pointer>("test::Pointer").Base<StateMachineBehaviour>().Field("at", &Pointer::at);
  }
};

// One broken file and the message it must cause. The name serves as both file name and test name,
// so it must be unique within its table and use only letters and digits.
struct DataCase {
  const char* name;
  const char* json;
  const char* expected;  // a piece of the error text
};

// Each test gets its own content folder and runtime. The folder is declared first, so it exists
// before the runtime is made and is removed only after the runtime is gone.
struct AnimationData : ::testing::TestWithParam<DataCase> {
  oaktest::TempContent content;
  std::unique_ptr<Runtime> rt = animtest::MakeAnimRuntime();
  AnimationData() {
    Log::SetEchoToStderr(false);
    // Registered in the global registry before a controller is loaded, because the loader looks
    // behaviour types up by name.
    Pointer::Register(reflect::Registry::Global());
    // A valid clip for the cases that name "anim:Good", so that a missing clip does not add an
    // error to the one under test.
    content.Write("anim/clips/Good.json", R"({ "length": 1, "loop": true })");
  }
  // Loads an asset that must be refused and returns the messages of all its errors, one per line,
  // so a caller can search for one piece whatever else was reported. The null check is an EXPECT
  // because gtest's ASSERT macros cannot be used in a function that returns a value.
  std::string LoadErrors(const char* kind, const std::string& name) {
    reflect::LoadContext ctx("test");
    EXPECT_EQ(Assets::Current().Load(kind, name, ctx), nullptr) << "loaded although broken";
    std::string all;
    for (const auto& e : ctx.Errors()) all += e.message + "\n";
    return all;
  }
};


// Places in the messages count from 0, and a repeated or misordered entry is blamed on the later
// one: thresholds 1 then 0 are reported at motions/1. The layers here have no name and appear as
// 'Base'. Rows with an empty or absent "layers" break that rule too, so their own error must be
// reported alongside it. ClipMissing expects only the start of the message, which shows that the
// error comes from the referenced clip.
const DataCase kControllerCases[] = {
    {"UnknownKey", R"({ "layer": [] })", "at /layer: unknown key 'layer' (parameters, layers)"},
    {"NoLayers", R"({ "parameters": [] })", "at /layers: a controller needs a non-empty list of \"layers\""},
    {"ParameterType", R"({ "parameters": [ { "name": "A", "type": "double" } ], "layers": [] })",
     "at /parameters/0/type: unknown parameter type 'double'"},
    {"ParameterTwice",
     R"({ "parameters": [ { "name": "A", "type": "bool" }, { "name": "A", "type": "float" } ], "layers": [] })",
     "at /parameters/1/name: parameter 'A' is declared twice"},
    {"TriggerDefault", R"({ "parameters": [ { "name": "T", "type": "trigger", "default": true } ], "layers": [] })",
     "at /parameters/0/default: a trigger has no default"},
    {"StateTwice", R"({ "layers": [ { "states": [ { "name": "S" }, { "name": "S" } ] } ] })",
     "at /layers/0/states/1/name: state 'S' is declared twice in layer 'Base'"},
    {"DefaultUnknown", R"({ "layers": [ { "default": "X", "states": [ { "name": "S" } ] } ] })",
     "at /layers/0/default: default state 'X' is not a state of layer 'Base'"},
    {"TransitionTarget", R"({ "layers": [ { "states": [ { "name": "S", "transitions": [ { "to": "Nowhere", "exitTime": 1 } ] } ] } ] })",
     "at /layers/0/states/0/transitions/0/to: 'Nowhere' is not a state of layer 'Base'"},
    {"TransitionNeverEnds", R"({ "layers": [ { "states": [ { "name": "S", "transitions": [ { "to": "S" } ] } ] } ] })",
     "at /layers/0/states/0/transitions/0: a transition needs conditions (\"when\") or an \"exitTime\""},
    {"ConditionParameter",
     R"({ "layers": [ { "states": [ { "name": "S", "transitions": [ { "to": "S", "when": [ ["Ghost", true] ] } ] } ] } ] })",
     "at /layers/0/states/0/transitions/0/when/0/0: 'Ghost' is not a parameter of this controller"},
    {"BoolCondition", R"({ "parameters": [ { "name": "B", "type": "bool" } ],
        "layers": [ { "states": [ { "name": "S", "transitions": [ { "to": "S", "when": [ ["B", ">", 1] ] } ] } ] } ] })",
     "bool parameter 'B' takes [\"B\", true] or [\"B\", false]"},
    {"FloatEquality", R"({ "parameters": [ { "name": "F", "type": "float" } ],
        "layers": [ { "states": [ { "name": "S", "transitions": [ { "to": "S", "when": [ ["F", "==", 1] ] } ] } ] } ] })",
     "float parameter 'F' takes the comparisons \">\" or \"<\""},
    {"Interruption", R"({ "layers": [ { "states": [ { "name": "S", "transitions": [ { "to": "S", "exitTime": 1, "interruption": "any" } ] } ] } ] })",
     "unknown interruption 'any' (none, source, destination)"},
    {"ClipWithoutKind", R"({ "layers": [ { "states": [ { "name": "S", "clip": "Good" } ] } ] })",
     "at /layers/0/states/0/clip: expected a clip \"anim:Name\", got \"Good\""},
    {"ClipMissing", R"({ "layers": [ { "states": [ { "name": "S", "clip": "anim:Missing" } ] } ] })",
     "in \"anim:Missing\": "},
    {"ClipAndBlend", R"({ "parameters": [ { "name": "F", "type": "float" } ], "layers": [ { "states": [ { "name": "S",
        "clip": "anim:Good", "blend": { "parameter": "F", "motions": [] } } ] } ] })",
     "state 'S' has both a \"clip\" and a \"blend\""},
    {"BlendParameter", R"({ "parameters": [ { "name": "B", "type": "bool" } ], "layers": [ { "states": [ { "name": "S",
        "blend": { "parameter": "B", "motions": [ { "clip": "anim:Good", "threshold": 0 } ] } } ] } ] })",
     "at /layers/0/states/0/blend/parameter: 'B' is not a float parameter"},
    {"BlendOrder", R"({ "parameters": [ { "name": "F", "type": "float" } ], "layers": [ { "states": [ { "name": "S",
        "blend": { "parameter": "F", "motions": [ { "clip": "anim:Good", "threshold": 1 }, { "clip": "anim:Good", "threshold": 0 } ] } } ] } ] })",
     "at /layers/0/states/0/blend/motions/1/threshold: blend thresholds must increase"},
    {"BehaviourType", R"({ "layers": [ { "states": [ { "name": "S", "behaviours": [ { "type": "Nope" } ] } ] } ] })",
     "at /layers/0/states/0/behaviours/0/type: unknown state behaviour type 'Nope'"},
    {"BehaviourNotOne", R"({ "layers": [ { "states": [ { "name": "S", "behaviours": [ { "type": "engine::Animator" } ] } ] } ] })",
     "'engine::Animator' is not a state behaviour"},
    {"BehaviourField", R"({ "layers": [ { "states": [ { "name": "S", "behaviours": [
        { "type": "engine::AnimatorParameterDriver", "bogus": 1 } ] } ] } ] })",
     "at /layers/0/states/0/behaviours/0/bogus: unknown field 'bogus' of engine::AnimatorParameterDriver"},
    {"BehaviourFieldType", R"({ "layers": [ { "states": [ { "name": "S", "behaviours": [
        { "type": "engine::AnimatorParameterDriver", "enterValue": "high" } ] } ] } ] })",
     "at /layers/0/states/0/behaviours/0/enterValue: expected a number, got a string \"high\""},
    {"BehaviourReference", R"({ "layers": [ { "states": [ { "name": "S", "behaviours": [ { "type": "test::Pointer", "at": "#hand" } ] } ] } ] })",
     "a state behaviour in a controller cannot refer to scene objects (\"#hand\")"},
    {"MaskBone", R"({ "layers": [ { "mask": [3], "states": [ { "name": "S" } ] } ] })",
     "at /layers/0/mask/0: expected a bone name or transform path"},
};

const DataCase kClipCases[] = {
    {"NoLength", R"({ "loop": true })", "a clip needs its \"length\" in seconds"},
    {"NegativeLength", R"({ "length": -1 })", "at /length: the length must be a positive number of seconds"},
    {"UnknownKey", R"({ "length": 1, "curves": [] })", "at /curves: unknown key 'curves'"},
    {"UnknownBone", R"({ "length": 1, "tracks": [ { "bone": "Tail", "times": [0], "rotation": [[0, 0, 0]] } ] })",
     "at /tracks/0/bone: 'Tail' is not a humanoid bone"},
    {"BoneAndPath", R"({ "length": 1, "tracks": [ { "bone": "Head", "path": "Hat", "times": [0], "rotation": [[0, 0, 0]] } ] })",
     "at /tracks/0: a track names either a \"bone\" or a \"path\""},
    {"TimesOrder", R"({ "length": 1, "tracks": [ { "bone": "Head", "times": [0, 0], "rotation": [[0, 0, 0], [1, 0, 0]] } ] })",
     "at /tracks/0/times/1: key times must increase"},
    {"TimeOutside", R"({ "length": 1, "tracks": [ { "bone": "Head", "times": [0, 2], "rotation": [[0, 0, 0], [1, 0, 0]] } ] })",
     "at /tracks/0/times/1: key time 2.000000 lies outside the clip"},
    {"ValueCount", R"({ "length": 1, "tracks": [ { "bone": "Head", "times": [0, 1], "rotation": [[0, 0, 0]] } ] })",
     "at /tracks/0/rotation: expected 2 values, one per key time, got 1"},
    {"ValueShape", R"({ "length": 1, "tracks": [ { "bone": "Head", "times": [0], "position": [[0, 0]] } ] })",
     "at /tracks/0/position/0: expected [x, y, z]"},
    {"NothingAnimated", R"({ "length": 1, "tracks": [ { "bone": "Head", "times": [0] } ] })",
     "at /tracks/0: a track animates \"rotation\", \"position\" or \"scale\""},
    {"TwoTracks", R"({ "length": 1, "tracks": [ { "bone": "Head", "times": [0], "rotation": [[0, 0, 0]] },
        { "bone": "Head", "times": [0], "position": [[0, 0, 0]] } ] })",
     "at /tracks/1/bone: 'Head' has two tracks"},
    {"RootYaw", R"({ "length": 1, "root": { "times": [0, 1], "yaw": [0] } })", "at /root/yaw: expected 2 values"},
    {"EventWithoutName", R"({ "length": 1, "events": [ { "time": 0.5 } ] })",
     "at /events/0: an event needs \"time\" and \"function\""},
    {"EventTime", R"({ "length": 1, "events": [ { "time": 1.5, "function": "Hit" } ] })",
     "at /events/0/time: event time 1.500000 lies outside the clip"},
    {"Syntax", "{ \"length\": 1,\n  \"loop\": tru }", ":2: "},
};

using ControllerData = AnimationData;
using ClipData = AnimationData;

// ControllerData and ClipData are two names for the same fixture. gtest takes the suite name from
// the macro's first argument, so each name forms a suite of its own with its own table.
TEST_P(ControllerData, IsRefusedWithThePlaceAndReason) {
  const DataCase& c = GetParam();
  // The file is named after the case, and the error must contain that path as well as the expected
  // piece.
  content.Write(std::string("anim/controllers/") + c.name + ".json", c.json);
  const std::string errors = LoadErrors("controller", c.name);
  EXPECT_NE(errors.find(std::string("anim/controllers/") + c.name + ".json"), std::string::npos) << errors;
  EXPECT_NE(errors.find(c.expected), std::string::npos) << errors;
}

// Works like the controller test, but the kind "anim" is read from anim/clips, where "controller"
// is read from anim/controllers.
TEST_P(ClipData, IsRefusedWithThePlaceAndReason) {
  const DataCase& c = GetParam();
  content.Write(std::string("anim/clips/") + c.name + ".json", c.json);
  const std::string errors = LoadErrors("anim", c.name);
  EXPECT_NE(errors.find(std::string("anim/clips/") + c.name + ".json"), std::string::npos) << errors;
  EXPECT_NE(errors.find(c.expected), std::string::npos) << errors;
}

// Replaces gtest's numbered test names with the case names, so a failure shows which row broke.
std::string CaseName(const ::testing::TestParamInfo<DataCase>& info) { return info.param.name; }

// The values come straight from the table, so a new row becomes a test without any other change.
INSTANTIATE_TEST_SUITE_P(Controllers, ControllerData, ::testing::ValuesIn(kControllerCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Clips, ClipData, ::testing::ValuesIn(kClipCases), CaseName);

TEST(AnimationCurveData, KeysReadFromDataShapeTheCurve) {
  // Reads a curve as the field "/Curve" and returns an empty string on success, or the place and
  // message of the first error. Places inside the curve are appended to that path, as in
  // "/Curve/1" for the second key.
  const auto read = [](const char* text, AnimationCurve& out) {
    reflect::LoadContext ctx("test");
    reflect::Codec<AnimationCurve>::Read(out, reflect::Json::parse(text), ctx, "/Curve");
    return ctx.Errors().empty() ? std::string() : ctx.Errors()[0].path + ": " + ctx.Errors()[0].message;
  };
  // Keys given as [time, value] pairs are joined by straight lines. 0.25 is halfway up from (0, 0)
  // to (0.5, 1) and 0.75 is halfway down to (1, 0), so both give 0.5.
  AnimationCurve linear;
  EXPECT_EQ(read("[[0, 0], [0.5, 1], [1, 0]]", linear), "");
  EXPECT_FLOAT_EQ(linear.Evaluate(0.25f), 0.5f);
  EXPECT_FLOAT_EQ(linear.Evaluate(0.75f), 0.5f);
  EXPECT_FLOAT_EQ(linear.Evaluate(-1), 0);  // held before the first key and after the last
  EXPECT_FLOAT_EQ(linear.Evaluate(2), 0);
  AnimationCurve eased;
  // Keys given as objects can carry tangents. A cubic through (0, 0) and (1, 1) that is flat at
  // both ends is 3t^2 - 2t^3: 0.5 at the middle, 0.028 at 0.1 and 0.972 at 0.9.
  EXPECT_EQ(read(R"([{"time": 0, "value": 0, "outTangent": 0}, {"time": 1, "value": 1, "inTangent": 0}])", eased), "");
  EXPECT_FLOAT_EQ(eased.Evaluate(0.5f), 0.5f);
  EXPECT_LT(eased.Evaluate(0.1f), 0.1f);  // flat at the ends: slower than the straight line there
  EXPECT_GT(eased.Evaluate(0.9f), 0.9f);
  // Starts from a valid curve, so that a read which fails halfway would show as a changed value.
  AnimationCurve kept = linear;
  // Two keys at time 0 are refused, because times must strictly increase; the second key is the
  // one named.
  EXPECT_EQ(read("[[0, 0], [0, 1]]", kept), "/Curve/1: curve keys must be in increasing time order (0.000000 after 0.000000)");
  EXPECT_FLOAT_EQ(kept.Evaluate(0.25f), 0.5f);  // a refused curve leaves the field as it was
  EXPECT_EQ(read(R"([{"time": 0}])", kept), "/Curve/0: a curve key needs \"time\" and \"value\"");
}

// A refusal must not be remembered. The controller is refused because its clip does not exist yet;
// only the clip is then written, and loading the unchanged controller by the same name has to
// succeed.
TEST_F(AnimationData, AFixedFileLoadsAfterARefusal) {
  content.Write("anim/controllers/Fixed.json", R"({ "layers": [ { "states": [ { "name": "S", "clip": "anim:Later" } ] } ] })");
  // The result is not needed: the helper itself checks that the load was refused.
  LoadErrors("controller", "Fixed");
  content.Write("anim/clips/Later.json", R"({ "length": 0.5 })");
  // A new context, so the errors of the refused load are not mixed with those of this one.
  reflect::LoadContext ctx("test");
  // The cast gives null both for a failed load and for an asset of another type, and the next line
  // stops the test in either case.
  auto c = std::dynamic_pointer_cast<AnimatorController>(Assets::Current().Load("controller", "Fixed", ctx));
  ASSERT_TRUE(c) << (ctx.Errors().empty() ? "" : ctx.Errors()[0].message);
  // The length of 0.5 shows that the state's first motion holds the clip written after the
  // refusal.
  EXPECT_EQ(c->layers[0].states[0].motions[0].clip->length, 0.5f);
}

}  // namespace
}  // namespace engine
