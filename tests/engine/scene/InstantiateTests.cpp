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

class Copies : public ::testing::Test {
 protected:
  void SetUp() override {
    oaktest::RegisterProbeTypes();
    rt = oaktest::MakeRuntime();
  }
  oaktest::TempContent content;
  std::unique_ptr<engine::Runtime> rt;
};

TEST_F(Copies, ReferencesInsideTheCopyPointIntoTheCopy) {
  engine::GameObject* outside = engine::GameObject::Create("Outside");
  engine::GameObject* root = engine::GameObject::Create("Root");
  engine::GameObject* child = engine::GameObject::Create("Child");
  child->GetTransform()->SetParent(root->GetTransform(), false);
  child->GetTransform()->SetLocalPosition({0, 1, 0});
  auto* p = root->AddComponent<Probe>();
  auto* q = child->AddComponent<Probe>();
  p->count = 7;
  p->numbers = {1, 2};
  p->other = outside;
  p->peer = q;
  p->point = child->GetTransform();
  p->inner.owner = child;
  q->peer = p;
  q->SetEnabled(false);
  engine::reflect::PersistentCall call;
  call.target = q;
  call.op = engine::reflect::Registry::Global()
                .FindOperation(*engine::reflect::Registry::Global().Find("oaktest::Probe"), "Fire")
                .operation;
  p->onFire.MutablePersistentCalls().push_back(call);

  engine::GameObject* copy = engine::Instantiate(*root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), "Root(Clone)");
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

  cp->onFire.Invoke();
  EXPECT_EQ(cq->calls, (std::vector<std::string>{"Fire"}));
  EXPECT_TRUE(q->calls.empty());
}

TEST_F(Copies, TemplatesFromFilesMakeIndependentCopies) {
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
  one->GetComponent<Probe>()->onFire.Invoke();
  EXPECT_FALSE(one->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(two->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
  EXPECT_EQ(two->GetComponent<Probe>()->peer.Get(), two->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<Probe>());
  EXPECT_EQ(two->GetTransform()->GetPosition(), engine::Vec3(2, 0, 0));
}

TEST_F(Copies, SceneTemplateEntriesOverrideTheRoot) {
  content.Write("templates/Crate.json", R"({"name": "Crate", "tag": "Box", "children": [{"name": "Lid"}]})");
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

TEST_F(Copies, ATemplateThatIncludesItselfIsAnError) {
  engine::Log::SetEchoToStderr(false);
  content.Write("templates/Loop.json", R"({"children": [{"template": "Loop"}]})");
  engine::reflect::LoadContext ctx("test");
  EXPECT_EQ(engine::Assets::Current().Load("template", "Loop", ctx), nullptr);
  ASSERT_TRUE(ctx.HasErrors());
  EXPECT_NE(ctx.Errors()[0].Format().find("includes itself"), std::string::npos);
  engine::Log::SetEchoToStderr(true);
}

}  // namespace
