// Scene files: what a good file builds, and for each kind of bad data one clear message and nothing
// left behind.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/ContentChecker.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/Probe.h"
#include "tests/support/TestContent.h"

namespace {

using engine::LoadSceneMode;
using engine::SceneManager;
using oaktest::Probe;

// Gives each test its own content folder and a new runtime, so scene files and loaded objects
// don't carry over from one test to the next. The error table below reuses it by inheritance.
class SceneLoad : public ::testing::Test {
 protected:
  // The tests provoke errors on purpose, so log output is kept off stderr. The probe types are
  // registered before any scene is loaded, because the files name oaktest::Probe as text.
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    oaktest::RegisterProbeTypes();
    rt = oaktest::MakeRuntime();
  }
  // The runtime goes first, while the content folder still exists and the log is still quiet;
  // content itself is destroyed later, with the fixture.
  void TearDown() override {
    rt.reset();
    engine::Log::SetEchoToStderr(true);
  }
  oaktest::TempContent content;
  std::unique_ptr<engine::Runtime> rt;
};

// Object a refers to b, which comes later in the file, and to c, its own child. The test therefore
// also covers references to objects that the reader has not yet met when it sees the id.
TEST_F(SceneLoad, BuildsObjectsComponentsAndReferences) {
  content.Write("scenes/Good.json", R"({
    // comments are allowed
    "objects": [
      { "id": "a", "name": "Alpha", "tag": "Player", "layer": 3, "transform": { "position": [1, 2, 3], "scale": [2, 2, 2] },
        "components": [ { "type": "oaktest::Probe", "count": 5, "other": "#b", "peer": "#b", "point": "#c",
                          "points": ["#b", "#c"], "inner": { "owner": "#c" },
                          "onFire": [ { "target": "#b:oaktest::Probe", "method": "Meet", "arg": "#a" },
                                      { "target": "#c", "method": "SetActive", "arg": false } ] } ],
        "children": [ { "id": "c", "name": "Child", "transform": { "position": [0, 1, 0] } } ] },
      { "id": "b", "active": false, "components": [ { "type": "oaktest::Probe", "enabled": false } ] }
    ] })");
  engine::Scene* scene = SceneManager::Current().LoadNow("Good", LoadSceneMode::Single);
  ASSERT_NE(scene, nullptr);
  // The count is two because c sits below a. It is asserted, since the next lines index the roots.
  ASSERT_EQ(scene->RootCount(), 2);
  engine::GameObject* a = scene->RootObjects()[0];
  engine::GameObject* b = scene->RootObjects()[1];
  EXPECT_EQ(a->GetName(), "Alpha");
  EXPECT_EQ(b->GetName(), "b");  // the id names an object without a name
  EXPECT_EQ(a->GetTag(), "Player");
  EXPECT_EQ(a->GetLayer(), 3);
  EXPECT_FALSE(b->ActiveSelf());
  engine::Transform* c = a->GetTransform()->GetChild(0);
  ASSERT_NE(c, nullptr);
  // The parent's scale applies before its position is added: y is 2 + 1 * 2 = 4, while x and z
  // keep the parent's 1 and 3.
  EXPECT_EQ(c->GetPosition(), engine::Vec3(1, 4, 3));  // child of a scaled parent

  auto* pa = a->GetComponent<Probe>();
  auto* pb = b->GetComponent<Probe>();
  ASSERT_TRUE(pa && pb);
  EXPECT_FALSE(pb->IsEnabled());
  EXPECT_EQ(pa->count, 5);
  // The type of the receiving field decides what an id yields. "#b" gives the object here, its
  // Probe for peer, and its Transform in points.
  EXPECT_EQ(pa->other.Get(), b);
  EXPECT_EQ(pa->peer.Get(), pb);  // "#b" for a component field: b's Probe
  EXPECT_EQ(pa->point.Get(), c);
  ASSERT_EQ(pa->points.size(), 2u);
  EXPECT_EQ(pa->points[0].Get(), b->GetTransform());
  EXPECT_EQ(pa->inner.owner.Get(), c->GetGameObject());

  // One Invoke runs both listed calls. The first passes object a to Meet on b's Probe, which notes
  // "Meet Alpha" even though b is inactive and that Probe disabled. The second switches off c,
  // showing that a target without a component name addresses the object itself.
  pa->onFire.Invoke();
  EXPECT_EQ(pb->calls, (std::vector<std::string>{"Meet Alpha"}));
  EXPECT_FALSE(c->GetGameObject()->ActiveSelf());
}

struct BadCase {
  const char* name;
  const char* scene;
  const char* message;  // the whole formatted error after the file name
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from SceneLoad.
class SceneErrors : public SceneLoad, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SceneErrors, ReportOneClearMessageAndLoadNothing) {
  content.Write("scenes/Bad.json", GetParam().scene);
  // Counted before the load, so that the comparison at the end reveals any object that was built
  // before the error was found and then left behind.
  const std::size_t objectsBefore = engine::Object::LiveCount();
  std::vector<engine::reflect::LoadError> errors;
  EXPECT_EQ(SceneManager::Current().LoadNow("Bad", LoadSceneMode::Single, &errors), nullptr);
  // If the size is neither one nor zero there are at least two errors, so errors[1] exists
  // whenever it is printed. It shows the first unexpected extra message.
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[1].Format());
  const std::string file = (content.Root() / "scenes/Bad.json").string();
  std::string message = GetParam().message;  // "{root}" stands for the content folder
  // The folder differs between runs, so the table can't hold its path. 6 is the length of
  // "{root}", and one occurrence is replaced.
  if (auto at = message.find("{root}"); at != std::string::npos) message.replace(at, 6, content.Root().string());
  // The comparison is for equality, so any change in the wording, path or punctuation of a loader
  // message has to be made in the table too.
  EXPECT_EQ(errors[0].Format(), file + message);
  EXPECT_EQ(engine::Object::LiveCount(), objectsBefore);
  EXPECT_TRUE(rt->LoadedScenes().empty());
}

// Most messages locate the fault by a path of keys and zero-based indexes: /objects/1/id is the id
// of the second object. For an unknown key the path ends in that key itself. Text that can't be
// parsed has no such path, so UnreadableJson expects a line number after the file name; its column
// 16 is the closing brace that follows the comma in the second line. Each scene holds a single
// mistake, since the test insists on exactly one error.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneErrors,
    ::testing::Values(
        BadCase{"UnknownType", R"({"objects": [{"components": [{"type": "Probe"}]}]})",
                ": at /objects/0/components/0/type: unknown component type 'Probe'; did you mean 'oaktest::Probe'?"},
        BadCase{"UnknownField", R"({"objects": [{"components": [{"type": "oaktest::Probe", "cuont": 1}]}]})",
                ": at /objects/0/components/0/cuont: unknown field 'cuont' of oaktest::Probe"},
        BadCase{"WrongValueType", R"({"objects": [{"children": [{"components": [{"type": "oaktest::Probe", "speed": "fast"}]}]}]})",
                ": at /objects/0/children/0/components/0/speed: expected a number, got a string \"fast\""},
        BadCase{"DanglingReference", R"({"objects": [{"components": [{"type": "oaktest::Probe", "other": "#ghost"}]}]})",
                ": at /objects/0/components/0/other: dangling reference '#ghost': no object has that id in this file"},
        BadCase{"MissingComponent", R"({"objects": [{"id": "x"}, {"components": [{"type": "oaktest::Probe", "peer": "#x"}]}]})",
                ": at /objects/1/components/0/peer: object 'x' has no oaktest::Probe"},
        BadCase{"UnknownOperation",
                R"({"objects": [{"id": "x", "components": [{"type": "oaktest::Probe", "onFire": [{"target": "#x:oaktest::Probe", "method": "Explode"}]}]}]})",
                ": at /objects/0/components/0/onFire/0/method: unknown operation 'Explode' of oaktest::Probe"},
        BadCase{"WrongArgument",
                R"({"objects": [{"id": "x", "components": [{"type": "oaktest::Probe", "onFire": [{"target": "#x:oaktest::Probe", "method": "Add", "arg": "one"}]}]}]})",
                ": at /objects/0/components/0/onFire/0/arg: expected a whole number, got a string \"one\""},
        BadCase{"DuplicateId", R"({"objects": [{"id": "x"}, {"id": "x"}]})", ": at /objects/1/id: duplicate id 'x'"},
        BadCase{"UnknownObjectKey", R"({"objects": [{"nmae": "x"}]})",
                ": at /objects/0/nmae: unknown key 'nmae' (expected id, name, tag, layer, active, transform, components, children, template or overrides)"},
        BadCase{"UnreadableJson", "{\"objects\": [\n  {\"name\": \"x\",}\n]}",
                ":2: JSON syntax error: parse error at line 2, column 16: syntax error while parsing object key - unexpected '}'; expected string literal"},
        BadCase{"MissingTemplate", R"({"objects": [{"template": "Nope"}]})",
                ": at /objects/0/template: {root}/templates/Nope.json: cannot open the file"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// The three mistakes are an unknown type, a text given for count, and a reference to an id that
// doesn't exist. They are of different kinds, so neither a failed component nor a bad value may
// stop the check before references are looked at.
TEST_F(SceneLoad, ReportsEveryErrorOfAFileAtOnce) {
  content.Write("scenes/Bad.json", R"({"objects": [
      {"components": [{"type": "Nope"}, {"type": "oaktest::Probe", "count": "x", "other": "#none"}]}]})");
  const auto errors = engine::CheckScene("Bad");
  EXPECT_EQ(errors.size(), 3u);
}

// Bad.json is valid JSON whose name has the wrong type, so the failure comes from reading the
// scene's data and not from its syntax.
TEST_F(SceneLoad, AFailedReplacingLoadKeepsTheLoadedScene) {
  content.Write("scenes/Good.json", R"({"objects": [{"name": "Keep"}]})");
  content.Write("scenes/Bad.json", R"({"objects": [{"name": 5}]})");
  ASSERT_NE(SceneManager::Current().LoadNow("Good", LoadSceneMode::Single), nullptr);
  // Goes through LoadScene and a frame, the route a running game takes, where the other failure
  // tests call LoadNow and get the errors back directly.
  SceneManager::LoadScene("Bad");
  rt->Frame(0.02);
  // Finding Keep shows that the old scene was not torn down in advance of a load that might fail.
  ASSERT_NE(engine::GameObject::Find("Keep"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Good");
}

// Checking the message matters here: a null result alone would also come from a name that is
// accepted but has no file.
TEST_F(SceneLoad, SceneNamesCannotLeaveTheContentFolder) {
  std::vector<engine::reflect::LoadError> errors;
  EXPECT_EQ(SceneManager::Current().LoadNow("../../etc/passwd", LoadSceneMode::Single, &errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("not a valid content name"), std::string::npos);
}

// Covers both load modes in turn: a Single load, which replaces what is there, and then an
// Additive one on top of its result.
TEST_F(SceneLoad, ReplacingLoadDestroysAllButPersistentObjects) {
  content.Write("scenes/One.json", R"({"objects": [{"name": "Old", "components": [{"type": "oaktest::Probe"}]}]})");
  content.Write("scenes/Two.json", R"({"objects": [{"name": "New"}]})");
  SceneManager::Current().LoadNow("One", LoadSceneMode::Single);
  engine::GameObject* keeper = engine::GameObject::Create("Keeper");
  // Keeper is created while One is loaded, so without this call it would be expected to go the way
  // of Old.
  engine::DontDestroyOnLoad(keeper);
  // Held through a Ref because the Probe is about to be destroyed. The Ref then tests false, where
  // a raw pointer would dangle and could not be checked.
  engine::Ref<Probe> old = engine::GameObject::Find("Old")->GetComponent<Probe>();
  SceneManager::LoadScene("Two");
  rt->Frame(0.02);
  EXPECT_FALSE(old);
  EXPECT_NE(engine::GameObject::Find("Keeper"), nullptr);
  EXPECT_NE(engine::GameObject::Find("New"), nullptr);

  // Old comes back as a new object built from One.json, beside New, which the additive load must
  // leave alone.
  SceneManager::LoadScene("One", LoadSceneMode::Additive);
  rt->Frame(0.02);
  EXPECT_NE(engine::GameObject::Find("New"), nullptr);
  EXPECT_NE(engine::GameObject::Find("Old"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Two");  // additive loads leave the active scene
}

TEST_F(SceneLoad, CheckerFindsErrorsInEveryFile) {
  content.Write("scenes/A.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
  content.Write("scenes/sub/B.json", R"({"objects": [{"id": 3}]})");
  content.Write("templates/T.json", R"({"components": [{"type": "oaktest::Probe", "flag": 1}]})");
  content.Write("scenes/C.json", R"({"objects": [{"name": "fine"}]})");
  const auto errors = engine::CheckAllContent();
  ASSERT_EQ(errors.size(), 3u);
  // The order is part of what is tested: the template's error comes first although its file was
  // written third, and scenes/A.json comes before scenes/sub/B.json.
  EXPECT_NE(errors[0].Format().find("templates/T.json"), std::string::npos);
  EXPECT_NE(errors[1].Format().find("scenes/A.json"), std::string::npos);
  EXPECT_NE(errors[2].Format().find("scenes/sub/B.json"), std::string::npos);
}

}  // namespace
