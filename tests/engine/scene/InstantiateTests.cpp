// Copies: every registered field copied, references inside the copy pointing into the copy, references
// to anything else kept; templates from files.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Instantiate.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "tests/support/Probe.h"
#include "tests/support/TestContent.h"

namespace {

using oaktest::Probe;

// Builds object trees three ways, by cloning a live object, by instantiating a template file and
// by loading a scene with template entries, then checks which object each reference and event call
// ends up at. The fixture registers the Probe type and makes a fresh runtime, and each test writes
// the JSON it needs into a temporary content folder before loading it. Probe carries the fields
// under test, and its event is invoked to show where a copied call really lands. The parameterised
// cases feed in faulty overrides and compare the complete error text.
class Copies : public ::testing::Test {
 protected:
  void SetUp() override {
    oaktest::RegisterProbeTypes();
    rt = oaktest::MakeRuntime();
  }
  oaktest::TempContent content;
  // Declared after the content folder, so the runtime is destroyed while the folder object still
  // exists.
  std::unique_ptr<engine::Runtime> rt;
};

TEST_F(Copies, ReferencesInsideTheCopyPointIntoTheCopy) {
  engine::GameObject* outside = engine::GameObject::Create("Outside");
  engine::GameObject* root = engine::GameObject::Create("Root");
  engine::GameObject* child = engine::GameObject::Create("Child");
  child->GetTransform()->SetParent(root->GetTransform(), false);
  child->GetTransform()->SetLocalPosition({0, 1, 0});
  // The two probes refer to each other, so the copy must resolve a cycle: neither reference can be
  // settled before both copies exist.
  auto* p = root->AddComponent<Probe>();
  auto* q = child->AddComponent<Probe>();
  p->count = 7;
  p->numbers = {1, 2};
  p->other = outside;
  p->peer = q;
  p->point = child->GetTransform();
  p->inner.owner = child;
  q->peer = p;
  // Differs from the enabled state p keeps, so the check on the copy shows the flag is carried
  // over.
  q->SetEnabled(false);
  engine::reflect::PersistentCall call;
  call.target = q;
  // A persistent call pairs a target with an operation from the registry, looked up here by type
  // name and method name.
  call.op = engine::reflect::Registry::Global()
                .FindOperation(*engine::reflect::Registry::Global().Find("oaktest::Probe"), "Fire")
                .operation;
  p->onFire.MutablePersistentCalls().push_back(call);

  engine::GameObject* copy = engine::Instantiate(*root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), "Root(Clone)");
  // The copy's parts are reached through its own hierarchy, not through its references, so the
  // pointer comparisons below test the references independently.
  auto* cp = copy->GetComponent<Probe>();
  engine::GameObject* cchild = copy->GetTransform()->GetChild(0)->GetGameObject();
  auto* cq = cchild->GetComponent<Probe>();
  ASSERT_TRUE(cp && cq);
  EXPECT_EQ(cp->count, 7);
  EXPECT_EQ(cp->numbers, (std::vector<int>{1, 2}));
  EXPECT_EQ(cp->other.Get(), outside);  // outside the copy: kept
  EXPECT_EQ(cp->peer.Get(), cq);
  EXPECT_EQ(cq->peer.Get(), cp);
  EXPECT_EQ(cp->point.Get(), cchild->GetTransform());
  EXPECT_EQ(cp->inner.owner.Get(), cchild);
  EXPECT_FALSE(cq->IsEnabled());
  EXPECT_EQ(cchild->GetTransform()->GetLocalPosition(), engine::Vec3(0, 1, 0));

  // Invoking the copied event shows that the call's target was redirected too: the copied child
  // records Fire and the original child records nothing.
  cp->onFire.Invoke();
  EXPECT_EQ(cq->calls, (std::vector<std::string>{"Fire"}));
  EXPECT_TRUE(q->calls.empty());
}

TEST_F(Copies, TemplatesFromFilesMakeIndependentCopies) {
  // The id lid is local to this file. The peer field names the object but ends up holding that
  // object's Probe, while the event targets the object itself for SetActive.
  content.Write("templates/Crate.json", R"({
    "name": "Crate", "components": [{"type": "oaktest::Probe", "peer": "#lid",
      "onFire": [{"target": "#lid", "method": "SetActive", "arg": false}]}],
    "children": [{"id": "lid", "name": "Lid", "components": [{"type": "oaktest::Probe"}]}]})");
  auto crate = engine::Assets::Current().Get<engine::Template>("Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_FALSE(crate->Prototype()->IsLive());
  EXPECT_EQ(engine::GameObject::Find("Crate"), nullptr);  // the prototype is not in any scene

  engine::GameObject* one = engine::Instantiate(*crate, engine::Vec3(1, 0, 0), engine::math::Identity());
  engine::GameObject* two = engine::Instantiate(*crate, engine::Vec3(2, 0, 0), engine::math::Identity());
  // The event switches off a lid. If the call still aimed at the prototype's lid, the first copy's
  // lid would stay active; if the copies shared one, the second would go inactive as well.
  one->GetComponent<Probe>()->onFire.Invoke();
  EXPECT_FALSE(one->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(two->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
  EXPECT_EQ(two->GetComponent<Probe>()->peer.Get(), two->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<Probe>());
  EXPECT_EQ(two->GetTransform()->GetPosition(), engine::Vec3(2, 0, 0));
}

TEST_F(Copies, SceneTemplateEntriesOverrideTheRoot) {
  content.Write("templates/Crate.json", R"({"name": "Crate", "tag": "Box", "children": [{"name": "Lid"}]})");
  // The first entry refers to c2, which comes later in the file, so references can only be
  // resolved once the later object is known. It also adds a Probe that the template lacks, while
  // the tag it leaves out stays Box.
  content.Write("scenes/Yard.json", R"({"objects": [
      {"template": "Crate", "id": "c1", "name": "First", "transform": {"position": [3, 0, 0]},
       "components": [{"type": "oaktest::Probe", "other": "#c2"}]},
      {"template": "Crate", "id": "c2"}]})");
  engine::Scene* scene = engine::SceneManager::Current().LoadNow("Yard", engine::LoadSceneMode::Single);
  ASSERT_NE(scene, nullptr);
  engine::GameObject* first = scene->RootObjects()[0];
  engine::GameObject* second = scene->RootObjects()[1];
  EXPECT_EQ(first->GetName(), "First");
  EXPECT_EQ(second->GetName(), "Crate");
  EXPECT_EQ(first->GetTag(), "Box");
  EXPECT_EQ(first->GetTransform()->GetPosition(), engine::Vec3(3, 0, 0));
  EXPECT_EQ(first->GetComponent<Probe>()->other.Get(), second);
  EXPECT_NE(first->GetTransform()->Find("Lid"), nullptr);
}

// A template with parts to override: a label below a panel, a nested record, an event list.
constexpr const char* kPanelTemplate = R"({"name": "Canvas", "components": [{"type": "oaktest::Probe", "count": 1}],
    "children": [{"name": "Hint", "children": [{"name": "Text", "components": [
        {"type": "oaktest::Probe", "text": "old", "speed": 2, "inner": {"level": 1, "label": "kept"}}]}]}]})";

TEST_F(Copies, OverridesChangeFieldsOfPartsOfTheCopyOnly) {
  content.Write("templates/ui/Panel.json", kPanelTemplate);
  // Override keys are paths from the copy's root, with a dot for the root itself. The paths use
  // the template's names, even where the same entry renames the part, as Text becomes Label here.
  // A reference may continue from an id along a path, as #ui/Hint does.
  content.Write("scenes/Room.json", R"({"objects": [
      {"id": "frame", "name": "Frame"},
      {"template": "ui/Panel", "id": "ui", "overrides": {
          ".": {"oaktest::Probe": {"count": 5}},
          "Hint": {"active": false},
          "Hint/Text": {"name": "Label", "oaktest::Probe": {"text": "new", "inner": {"level": 3}, "other": "#frame",
                                                           "onFire": [{"target": "#ui/Hint", "method": "SetActive", "arg": true}]}}}},
      {"template": "ui/Panel", "id": "plain"}]})");
  engine::Scene* scene = engine::SceneManager::Current().LoadNow("Room", engine::LoadSceneMode::Single);
  ASSERT_NE(scene, nullptr);
  // Roots follow the order of the file: 0 is the frame, 1 the overridden copy and 2 the plain one.
  engine::GameObject* ui = scene->RootObjects()[1];
  engine::GameObject* plain = scene->RootObjects()[2];
  EXPECT_EQ(ui->GetComponent<Probe>()->count, 5);
  engine::Transform* hint = ui->GetTransform()->Find("Hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->GetGameObject()->ActiveSelf());
  // After loading, the part is found under its new name only through the renamed path.
  engine::Transform* label = ui->GetTransform()->Find("Hint/Label");
  ASSERT_NE(label, nullptr);
  auto* text = label->GetGameObject()->GetComponent<Probe>();
  EXPECT_EQ(text->text, "new");
  EXPECT_EQ(text->speed, 2);  // fields not named keep the template's values
  EXPECT_EQ(text->inner.level, 3);
  EXPECT_EQ(text->inner.label, "kept");  // and so do the untouched fields of a nested record
  EXPECT_EQ(text->other.Get(), scene->RootObjects()[0]);  // references name the scene's ids
  // The override left Hint inactive, so seeing it active afterwards proves that the overridden
  // event reached this copy's Hint.
  text->onFire.Invoke();
  EXPECT_TRUE(hint->GetGameObject()->ActiveSelf());

  // The other copy and the template itself are untouched.
  EXPECT_EQ(plain->GetComponent<Probe>()->count, 1);
  // The rename applied to one copy only, so here the part is still called Text.
  auto* plainText = plain->GetTransform()->Find("Hint/Text")->GetGameObject()->GetComponent<Probe>();
  EXPECT_EQ(plainText->text, "old");
  EXPECT_EQ(plainText->inner.level, 1);
}

struct BadOverride {
  // Becomes the suffix of the test's name, so it must be unique in the suite and use only
  // characters that GoogleTest accepts in names.
  const char* name;
  const char* object;   // one scene object
  const char* message;  // the whole formatted error after the file name
};

class BadOverrides : public Copies, public ::testing::WithParamInterface<BadOverride> {};

// Runs once per faulty entry. A failed load must return null, report exactly one error and leave
// neither a scene nor stray objects behind.
TEST_P(BadOverrides, ReportOneClearMessageAndLoadNothing) {
  engine::Log::SetEchoToStderr(false);
  content.Write("templates/ui/Panel.json", kPanelTemplate);
  // A valid object comes first, so the faulty entry is always at index 1 and the expected messages
  // begin with /objects/1.
  content.Write("scenes/Bad.json", std::string(R"({"objects": [{"id": "frame"}, )") + GetParam().object + "]}");
  // Loading the template beforehand puts its prototype's objects into the count taken next.
  // Otherwise the failed load would be the first to create them, and the comparison of counts
  // would see extra objects.
  ASSERT_NE(engine::Assets::Current().Get<engine::Template>("ui/Panel"), nullptr);  // its prototype stays cached
  const std::size_t objectsBefore = engine::Object::LiveCount();
  std::vector<engine::reflect::LoadError> errors;
  EXPECT_EQ(engine::SceneManager::Current().LoadNow("Bad", engine::LoadSceneMode::Single, &errors), nullptr);
  std::string all;
  for (const auto& e : errors) all += e.Format() + "\n";
  // Stops before errors[0] is read from an empty list, and prints every message when the count is
  // wrong.
  ASSERT_EQ(errors.size(), 1u) << all;
  EXPECT_EQ(errors[0].Format(), (content.Root() / "scenes/Bad.json").string() + GetParam().message);
  EXPECT_EQ(engine::Object::LiveCount(), objectsBefore);
  EXPECT_TRUE(rt->LoadedScenes().empty());
  engine::Log::SetEchoToStderr(true);
}

// The locations are JSON pointers, where a slash inside a key is written ~1: the key Hint/Txt
// appears as Hint~1Txt in the location but unchanged in the message's own words. Each location
// goes as deep as the fault, from the overrides key itself down to a nested field such as
// inner/level.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOverrides,
    ::testing::Values(
        BadOverride{"UnknownPath", R"({"template": "ui/Panel", "overrides": {"Hint/Txt": {"active": false}}})",
                    ": at /objects/1/overrides/Hint~1Txt: nothing in the template copy has the path 'Hint/Txt'"},
        BadOverride{"UnknownField", R"({"template": "ui/Panel", "overrides": {"Hint/Text": {"oaktest::Probe": {"txet": "x"}}}})",
                    ": at /objects/1/overrides/Hint~1Text/oaktest::Probe/txet: unknown field 'txet' of oaktest::Probe"},
        BadOverride{"WrongValueType", R"({"template": "ui/Panel", "overrides": {"Hint/Text": {"oaktest::Probe": {"inner": {"level": "high"}}}}})",
                    ": at /objects/1/overrides/Hint~1Text/oaktest::Probe/inner/level: expected a whole number, got a string \"high\""},
        BadOverride{"ComponentNotThere", R"({"template": "ui/Panel", "overrides": {"Hint": {"oaktest::Probe": {"count": 2}}}})",
                    ": at /objects/1/overrides/Hint/oaktest::Probe: 'Hint' has no oaktest::Probe"},
        BadOverride{"UnknownType", R"({"template": "ui/Panel", "overrides": {"Hint": {"Probe": {}}}})",
                    ": at /objects/1/overrides/Hint/Probe: unknown key or component type 'Probe' (an override sets name, tag, "
                    "layer, active, transform or the fields of a component by its type); did you mean 'oaktest::Probe'?"},
        BadOverride{"DanglingReference", R"({"template": "ui/Panel", "overrides": {".": {"oaktest::Probe": {"other": "#ghost"}}}})",
                    ": at /objects/1/overrides/./oaktest::Probe/other: dangling reference '#ghost': no object has that id in this file"},
        BadOverride{"NotATemplateCopy", R"({"name": "Plain", "overrides": {}})",
                    ": at /objects/1/overrides: only a template copy has overrides (this object has no \"template\")"}),
    [](const ::testing::TestParamInfo<BadOverride>& info) { return std::string(info.param.name); });

TEST_F(Copies, ATemplateThatIncludesItselfIsAnError) {
  engine::Log::SetEchoToStderr(false);
  // The child asks for the very template that is still being loaded, so without detection the load
  // would recurse without end.
  content.Write("templates/Loop.json", R"({"children": [{"template": "Loop"}]})");
  engine::reflect::LoadContext ctx("test");
  EXPECT_EQ(engine::Assets::Current().Load("template", "Loop", ctx), nullptr);
  // Must hold before the first error is read below.
  ASSERT_TRUE(ctx.HasErrors());
  EXPECT_NE(ctx.Errors()[0].Format().find("includes itself"), std::string::npos);
  engine::Log::SetEchoToStderr(true);
}

}  // namespace
