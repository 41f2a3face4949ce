// Transforms: poses through nested parents, re-parenting, sibling order, lookups and the world cache.

#include "CoreTestSupport.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

using namespace engine;
using namespace coretest;
using ::testing::ElementsAre;

namespace {

// Compares each component on its own. Angles taken back from a rotation lose more precision than
// positions, so such callers pass a looser tolerance.
void ExpectVec(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Same rotation (q and -q are the same).
void ExpectSameRotation(Quat actual, Quat expected) { EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f); }

std::vector<std::string> ChildNames(const Transform* t) {
  std::vector<std::string> out;
  for (Transform* c : t->Children()) out.push_back(c->GetName());
  return out;
}

std::vector<std::string> RootNames(const Scene* s) {
  std::vector<std::string> out;
  for (GameObject* go : s->RootObjects()) out.push_back(go->GetName());
  return out;
}

class Transforms : public CoreTest {
 protected:
  // Passing false keeps the new object's local pose, so it starts out at its parent's pose.
  // Keeping the world pose would instead give it local values that cancel the parent's.
  Transform* Make(const char* name, Transform* parent = nullptr) {
    Transform* t = GameObject::Create(name)->GetTransform();
    if (parent) t->SetParent(parent, false);
    return t;
  }
};

// G at (1,0,0) turned 90° right, scale 2; P one unit ahead of it, turned 90° more, scale 0.5; C at (0,1,1).
class NestedPose : public Transforms {
 protected:
  // Runs before SetUp, so CoreTest must be able to create objects as soon as its own constructor
  // is done. The chain is linked first and posed afterwards, which makes every value below a plain
  // local one.
  NestedPose() {
    g = Make("G");
    p = Make("P", g);
    c = Make("C", p);
    g->SetLocalPosition({1, 0, 0});
    g->SetLocalEulerAngles({0, 90, 0});
    g->SetLocalScale(Vec3(2));
    p->SetLocalPosition({0, 0, 1});
    p->SetLocalEulerAngles({0, 90, 0});
    p->SetLocalScale(Vec3(0.5f));
    c->SetLocalPosition({0, 1, 1});
  }
  Transform *g, *p, *c;
};

// Yaw 90 turns +z into +x and +x into -z. C's offset (0,1,1) has a combined scale of 2 x 0.5 = 1
// and a combined yaw of 180, so it becomes (0,1,-1). Added to P at (3,0,0), that gives (3,1,-1).
TEST_F(NestedPose, WorldPoseComposesPositionRotationAndScaleOfEveryAncestor) {
  ExpectVec(p->GetPosition(), {3, 0, 0});  // (1,0,0) + turned (0,0,2)
  ExpectVec(c->GetPosition(), {3, 1, -1});
  ExpectVec(c->Forward(), {0, 0, -1});
  ExpectVec(c->Right(), {-1, 0, 0});
  ExpectVec(c->GetEulerAngles(), {0, 180, 0}, 1e-3f);
  ExpectVec(c->GetLossyScale(), Vec3(1));
  ExpectVec(c->TransformPoint({0, 0, 1}), {3, 1, -2});
  ExpectVec(c->InverseTransformPoint({3, 1, -2}), {0, 0, 1});
  // A vector takes scale and turn but no position: (0,0,1) doubles to (0,0,2) and turns to
  // (2,0,0). The direction on the next line ignores scale, otherwise its length would come back as
  // 0.5.
  ExpectVec(g->TransformVector({0, 0, 1}), {2, 0, 0});
  ExpectVec(g->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
}

TEST_F(NestedPose, SettingTheWorldPoseUnderParentsLandsExactlyThere) {
  const Quat target = math::Euler({10, 20, 30});
  c->SetPositionAndRotation({5, 6, 7}, target);
  ExpectVec(c->GetPosition(), {5, 6, 7});
  ExpectSameRotation(c->GetRotation(), target);
  // Goes back through the local position, so a world value that was merely stored, with no
  // matching local one, would fail here.
  ExpectVec(p->TransformPoint(c->GetLocalPosition()), {5, 6, 7});
}

TEST_F(NestedPose, MovingAnAncestorUpdatesCachedWorldValuesOfDescendants) {
  const std::uint64_t before = c->Version();
  const std::uint64_t unrelated = Make("U")->Version();
  // Reads the position before the ancestor moves, so a cached value exists. Without this read the
  // next check could pass even if moving G never invalidated its descendants.
  ExpectVec(c->GetPosition(), {3, 1, -1});
  g->SetLocalPosition({1, 10, 0});
  ExpectVec(c->GetPosition(), {3, 11, -1});
  g->SetLocalEulerAngles({0, 0, 0});
  // G no longer turns, so C's offset (0,1,1) gets only P's yaw of 90 and becomes (1,1,0), still at
  // scale 1. From (1,10,2) that reaches (2,11,2).
  ExpectVec(c->GetPosition(), {2, 11, 2});  // P at (1,10,2) now turned only by itself
  EXPECT_NE(c->Version(), before);
  // An object outside the chain keeps its version, so a change reaches descendants only.
  EXPECT_EQ(GameObject::Find("U")->GetTransform()->Version(), unrelated);
}

// One row per value of SetParent's second argument. The world position is checked twice, after
// parenting and again after detaching.
struct ReparentCase {
  bool keepWorld;
  Vec3 expectedLocalPosition;
  Vec3 expectedWorldPosition;
  Vec3 expectedLocalScale;
};

class Reparent : public Transforms, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(Reparent, KeepsTheWorldOrTheLocalPose) {
  const ReparentCase& rc = GetParam();
  Transform* parent = Make("Parent");
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});
  parent->SetLocalScale(Vec3(2));
  Transform* t = Make("T");
  t->SetPosition({10, 0, 2});
  t->SetEulerAngles({0, 90, 0});

  t->SetParent(parent, rc.keepWorld);
  EXPECT_EQ(t->GetParent(), parent);
  ExpectVec(t->GetLocalPosition(), rc.expectedLocalPosition);
  ExpectVec(t->GetPosition(), rc.expectedWorldPosition);
  ExpectVec(t->GetLocalScale(), rc.expectedLocalScale);
  // Both objects have yaw 90, so keeping the world pose leaves no local turn. In the other case
  // the local yaw stays at 90.
  if (rc.keepWorld) ExpectVec(t->GetLocalEulerAngles(), {0, 0, 0}, 1e-3f);

  // Detaching keeps the world pose in both cases, so the expected position is the same as before
  // the call.
  t->SetParent(nullptr, true);
  EXPECT_EQ(t->GetParent(), nullptr);
  ExpectVec(t->GetPosition(), rc.expectedWorldPosition);
}

// In the second case (10,0,2) doubles to (20,0,4), turns to (4,0,-20) and lands at (14,0,-20) from
// the parent at (10,0,0). In the first, a world scale of 1 under scale 2 needs a local scale of
// 0.5.
INSTANTIATE_TEST_SUITE_P(Transforms, Reparent,
                         ::testing::Values(
                             // World (10,0,2) is 2 units to the parent's left: local x -1 at scale 2.
                             ReparentCase{true, {-1, 0, 0}, {10, 0, 2}, Vec3(0.5f)},
                             // Local (10,0,2) kept: turned and doubled from the parent's position.
                             ReparentCase{false, {10, 0, 2}, {14, 0, -20}, Vec3(1)}));

TEST_F(Transforms, SiblingOrderOfChildrenAndOfSceneRoots) {
  Transform* p = Make("P");
  Transform* a = Make("A", p);
  Transform* b = Make("B", p);
  Transform* c = Make("C", p);
  EXPECT_THAT(ChildNames(p), ElementsAre("A", "B", "C"));
  EXPECT_EQ(c->GetSiblingIndex(), 2);
  c->SetAsFirstSibling();
  EXPECT_THAT(ChildNames(p), ElementsAre("C", "A", "B"));
  a->SetSiblingIndex(5);  // clamped to the end
  EXPECT_THAT(ChildNames(p), ElementsAre("C", "B", "A"));
  // The index is the place the child ends up in: from C, B, A, moving A to 1 pushes B to the end.
  a->SetSiblingIndex(1);
  EXPECT_THAT(ChildNames(p), ElementsAre("C", "A", "B"));
  c->SetAsLastSibling();
  EXPECT_THAT(ChildNames(p), ElementsAre("A", "B", "C"));
  EXPECT_EQ(p->GetChild(1), b);
  // Valid indices are 0 to 2. One past the end gives null.
  EXPECT_EQ(p->GetChild(3), nullptr);

  Make("R1");
  Make("R2");
  Scene* scene = p->GetGameObject()->GetScene();
  EXPECT_THAT(RootNames(scene), ElementsAre("P", "R1", "R2"));
  // An object without a parent is ordered among the roots of its scene, through the same calls as
  // children.
  p->SetAsLastSibling();
  EXPECT_THAT(RootNames(scene), ElementsAre("R1", "R2", "P"));
  EXPECT_EQ(p->GetSiblingIndex(), 2);
  p->SetSiblingIndex(0);
  EXPECT_THAT(RootNames(scene), ElementsAre("P", "R1", "R2"));
  // A child that becomes a root is added after the existing roots.
  b->SetParent(nullptr);
  EXPECT_THAT(RootNames(scene), ElementsAre("P", "R1", "R2", "B"));
}

TEST_F(Transforms, ParentingUnderItselfOrADescendantIsRefused) {
  LogCapture log;
  Transform* p = Make("P");
  Transform* c = Make("C", p);
  Transform* gc = Make("GC", c);
  // Either call would close a loop in the hierarchy. Each is refused with its own error and leaves
  // P a root.
  p->SetParent(gc);
  p->SetParent(p);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
  EXPECT_EQ(p->GetParent(), nullptr);
  EXPECT_EQ(gc->GetRoot(), p);
  // GC is a grandchild, so the test covers ancestors at any depth and not just the direct parent.
  EXPECT_TRUE(gc->IsChildOf(*p));
  EXPECT_FALSE(p->IsChildOf(*gc));
}

TEST_F(Transforms, FindFollowsAPathOfNamesTryingEverySameNamedChild) {
  Transform* root = Make("Root");
  Transform* firstX = Make("X", root);
  Transform* secondX = Make("X", root);
  Transform* y = Make("Y", secondX);
  Transform* z = Make("Z", y);
  EXPECT_EQ(root->Find("X"), firstX);
  // The first X has no child Y, so the search has to go back and try the second X. Stopping at the
  // first match of each name would give null.
  EXPECT_EQ(root->Find("X/Y"), y);
  EXPECT_EQ(root->Find("X/Y/Z"), z);
  // Each name must match a direct child of the one before, so Y cannot be skipped.
  EXPECT_EQ(root->Find("X/Z"), nullptr);
  EXPECT_EQ(root->Find("Y"), nullptr);  // children only, not deeper
  EXPECT_EQ(root->Find("Missing"), nullptr);
}

TEST_F(Transforms, DetachChildrenMakesThemRootsAtTheSameWorldPose) {
  Transform* p = Make("P");
  p->SetPosition({0, 5, 0});
  p->SetEulerAngles({0, 90, 0});
  Transform* a = Make("A", p);
  Transform* b = Make("B", p);
  a->SetLocalPosition({0, 0, 1});
  b->SetLocalPosition({0, 0, 2});
  p->DetachChildren();
  EXPECT_EQ(p->ChildCount(), 0);
  EXPECT_EQ(a->GetParent(), nullptr);
  // P's yaw of 90 turns the local (0,0,1) into (1,0,0), and P's position lifts it to (1,5,0).
  ExpectVec(a->GetPosition(), {1, 5, 0});
  ExpectVec(b->GetPosition(), {2, 5, 0});
  ExpectVec(b->Forward(), {1, 0, 0});
  EXPECT_THAT(RootNames(p->GetGameObject()->GetScene()), ElementsAre("P", "A", "B"));
}

// Never ends by itself, so if its marks cease, something outside has stopped it.
Routine Forever() {
  for (;;) {
    co_await NextFrame();
    Mark("tick");
  }
}

TEST_F(Transforms, ReparentingIntoAnInactiveParentDeactivatesAndBack) {
  Transform* off = Make("Off");
  off->GetGameObject()->SetActive(false);
  Transform* t = Make("T");
  Probe* probe = AddProbe(t->GetGameObject());
  probe->StartCoroutine(Forever());
  Take();
  t->SetParent(off);
  // The inactive parent disables the component, while the object's own flag stays true. That is
  // why leaving the parent is enough to enable it again.
  EXPECT_THAT(Take(), ElementsAre("T.OnDisable"));
  EXPECT_FALSE(t->GetGameObject()->ActiveInHierarchy());
  EXPECT_TRUE(t->GetGameObject()->ActiveSelf());
  t->SetParent(nullptr);
  EXPECT_THAT(Take(), ElementsAre("T.OnEnable"));
  Frames(2);
  EXPECT_EQ(Only(Take(), {"tick"}).size(), 0u);  // its routine stopped with the deactivation
}

TEST_F(Transforms, LookAtAndSetForwardTurnToTheGivenDirection) {
  Transform* t = Make("T");
  t->SetPosition({1, 0, 1});
  // The argument is a point, not a direction: from (1,0,1) to (2,0,1) is +x, which is yaw 90.
  t->LookAt(Vec3(2, 0, 1));
  ExpectVec(t->Forward(), {1, 0, 0});
  ExpectVec(t->Up(), {0, 1, 0});
  EXPECT_NEAR(t->GetEulerAngles().y, 90.0f, 1e-3f);
  t->SetForward({0, 0, -1});
  EXPECT_NEAR(t->GetEulerAngles().y, 180.0f, 1e-3f);
  const Quat before = t->GetRotation();
  t->LookAt(Vec3(1, 0, 1));  // its own position: no direction, no turn
  ExpectSameRotation(t->GetRotation(), before);
}

}  // namespace
