// Creation, activation, the frame order and destruction, pinned by recording every callback.

#include "CoreTestSupport.h"

#include <algorithm>

#include "engine/core/Ref.h"

using namespace engine;
using namespace coretest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The wait comes before the mark, so starting the routine records nothing and each mark shows
// where in the frame this kind of wait resumes. The loop has no exit, so the routine lasts as long
// as its owner lets it. The two routines below do the same for the other waits, and one host
// running all three places every resume point in a single recorded frame.
Routine MarkEveryFrame() {
  for (;;) {
    co_await NextFrame();
    Mark("R.NextFrame");
  }
}
Routine MarkEveryEndOfFrame() {
  for (;;) {
    co_await WaitForEndOfFrame();
    Mark("R.EndOfFrame");
  }
}
Routine MarkEveryFixedUpdate() {
  for (;;) {
    // This wait ends once per fixed step rather than once per frame, so a frame with two steps
    // gives two marks and a frame with none gives no mark.
    co_await WaitForFixedUpdate();
    Mark("R.Fixed");
  }
}

using Lifecycle = CoreTest;

TEST_F(Lifecycle, ActiveObjectWakesAndEnablesEachComponentAtOnceThenStartsBeforeFirstUpdate) {
  GameObject* go = GameObject::Create("A");
  AddProbe(go, "A1");
  AddProbe(go, "A2");
  // The list is matched whole, so it also pins that A1 was already awake and enabled before A2 was
  // added, and that no Start ran inside either call.
  EXPECT_THAT(Take(), ElementsAre("A1.Awake", "A1.OnEnable", "A2.Awake", "A2.OnEnable"));

  rt->Frame(0.01);  // no fixed step yet
  EXPECT_THAT(Take(), ElementsAre("A1.Start", "A2.Start", "A1.Update", "A2.Update", "A1.LateUpdate", "A2.LateUpdate"));
  // The second 0.01 s brings the accumulated time to 0.02 s, which is one fixed step, so
  // FixedUpdate appears ahead of Update. Start is absent because it ran in the frame before.
  rt->Frame(0.01);
  EXPECT_THAT(Only(Take(), {"A1."}), ElementsAre("A1.FixedUpdate", "A1.Update", "A1.LateUpdate"));
}

TEST_F(Lifecycle, InactiveObjectGetsNothingUntilActivatedAndAwakeRunsOnce) {
  GameObject* go = GameObject::Create("A");
  go->SetActive(false);
  Probe* p = AddProbe(go);
  // Frames pass while the object is inactive, so a callback that came too early would be on record
  // for the next check. FixedUpdate marks are left out of these lists, since the steps in a frame
  // depend on time carried over from earlier ones.
  Frames(2);
  EXPECT_THAT(TakeNoFixed(), IsEmpty());
  EXPECT_FALSE(p->IsActiveAndEnabled());

  go->SetActive(true);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("A.Awake", "A.OnEnable"));
  rt->Frame(0.01);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("A.Start", "A.Update", "A.LateUpdate"));

  go->SetActive(false);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("A.OnDisable"));
  Frames(2);
  EXPECT_THAT(TakeNoFixed(), IsEmpty());
  // The second activation brings OnEnable again but neither Awake nor Start, as both have already
  // run for this component.
  go->SetActive(true);
  rt->Frame(0.01);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("A.OnEnable", "A.Update", "A.LateUpdate"));
}

TEST_F(Lifecycle, DisabledComponentWakesButStartsOnlyOnceEnabled) {
  GameObject* go = GameObject::Create("A");
  // The object is inactive while the probe is added so that the component can be disabled before
  // it wakes. On an active object Awake and OnEnable would both have run inside AddProbe.
  go->SetActive(false);
  Probe* p = AddProbe(go);
  p->SetEnabled(false);
  go->SetActive(true);
  // Awake needs only an active object, while OnEnable and Start also need the component itself to
  // be enabled.
  EXPECT_THAT(TakeNoFixed(), ElementsAre("A.Awake"));
  rt->Frame(0.01);
  EXPECT_THAT(TakeNoFixed(), IsEmpty());

  p->SetEnabled(true);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("A.OnEnable"));
  rt->Frame(0.01);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("A.Start", "A.Update", "A.LateUpdate"));

  // Both switches act at once instead of being merged at the next frame, so the pair is recorded
  // even though the component ends as it began. Start does not run a second time.
  p->SetEnabled(false);
  p->SetEnabled(true);
  rt->Frame(0.01);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("A.OnDisable", "A.OnEnable", "A.Update", "A.LateUpdate"));
}

TEST_F(Lifecycle, ObjectsGoingLiveTogetherAllWakeBeforeAnyStarts) {
  // Staged objects can be parented, switched off and given components without any callback
  // running. P gets the children C and H here, and Q stays a separate root.
  GameObject* parent = rt->CreateStaged("P", nullptr);
  GameObject* child = rt->CreateStaged("C", nullptr);
  GameObject* hidden = rt->CreateStaged("H", nullptr);
  GameObject* other = rt->CreateStaged("Q", nullptr);
  child->GetTransform()->SetParent(parent->GetTransform());
  hidden->GetTransform()->SetParent(parent->GetTransform());
  hidden->SetActive(false);
  for (GameObject* go : {parent, child, hidden, other}) AddProbe(go);

  rt->Frame(0.01);  // staged objects are not part of the frame
  EXPECT_THAT(TakeNoFixed(), IsEmpty());

  // Only the roots are passed, and C goes live through its parent. The order is depth first, P
  // then C then Q. All of them wake inside this call and Start waits for the next frame, so a
  // Start can rely on the whole batch being awake.
  rt->GoLive({parent, other});
  EXPECT_THAT(TakeNoFixed(), ElementsAre("P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "Q.Awake", "Q.OnEnable"));
  rt->Frame(0.01);
  // The "H." entry keeps any mark of the hidden object in the filtered list, where it would break
  // the match.
  EXPECT_THAT(Only(TakeNoFixed(), {"P.Start", "C.Start", "Q.Start", "H."}), ElementsAre("P.Start", "C.Start", "Q.Start"));

  // H stayed asleep when its parent went live because it was inactive itself, so its first
  // activation runs Awake now.
  hidden->SetActive(true);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("H.Awake", "H.OnEnable"));
}

TEST_F(Lifecycle, DiscardedStagedObjectsGetNoCallbacksAndLeaveNothingBehind) {
  GameObject* root = rt->CreateStaged("R", nullptr);
  GameObject* child = rt->CreateStaged("C", nullptr);
  child->GetTransform()->SetParent(root->GetTransform());
  AddProbe(root);
  AddProbe(child);
  // The scene is fetched first because the root cannot be asked for it once it has been discarded.
  Scene* scene = root->GetScene();
  // Only the root is named, so the child has to go with it. Neither object ever woke, and
  // therefore no OnDestroy is due.
  rt->DiscardStaged({root});
  EXPECT_THAT(TakeNoFixed(), IsEmpty());
  EXPECT_EQ(scene->RootCount(), 0);
  EXPECT_TRUE(rt->AllObjects(true).empty());
  // A probe still registered for updates would show itself in this frame.
  rt->Frame(0.01);
  EXPECT_THAT(TakeNoFixed(), IsEmpty());
}

TEST_F(Lifecycle, FrameRunsFixedStepsUpdatesRoutinesLateUpdateEndOfFrameThenDestruction) {
  // Besides probes and routines, the expected list holds marks for the phases between them: Begin,
  // Physics, Animation, Camera, Draw and End.
  rt->AddSubsystem(std::make_unique<Marker>());
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  GameObject* c = GameObject::Create("C");
  AddProbe(a);
  Probe* pb = AddProbe(b);
  AddProbe(c);
  auto* host = GameObject::Create("Host")->AddComponent<Host>();
  host->StartCoroutine(MarkEveryFrame());
  host->StartCoroutine(MarkEveryEndOfFrame());
  host->StartCoroutine(MarkEveryFixedUpdate());
  // This frame gets every Start out of the way and leaves 0.01 s unspent. The 0.04 s frame below
  // then has 0.05 s to spend, which is two steps of 0.02 s with 0.01 s left over.
  rt->Frame(0.01);
  TakeNoFixed();

  // C is destroyed from B's Update, before C's own turn in the same pass. It still gets Update and
  // LateUpdate, and is disabled only after the end-of-frame waits have resumed.
  pb->onUpdate = [c](Probe&) { Destroy(c); };
  rt->Frame(0.04);  // two fixed steps
  EXPECT_THAT(Take(), ElementsAre("Begin",                                                    //
                                  "A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "Physics", "R.Fixed",  //
                                  "A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "Physics", "R.Fixed",  //
                                  "A.Update", "B.Update", "C.Update", "R.NextFrame", "Animation",        //
                                  "A.LateUpdate", "B.LateUpdate", "C.LateUpdate", "Camera", "Draw",      //
                                  "R.EndOfFrame", "C.OnDisable", "C.OnDestroy", "End"));
}

struct FixedStepCase {
  double frameSeconds;
  float timeScale;
  int frames;
  // Total over all the frames of the case, not a count per frame.
  int expectedSteps;
};

class FixedSteps : public CoreTest, public ::testing::WithParamInterface<FixedStepCase> {};

TEST_P(FixedSteps, CountFollowsAccumulatedScaledTime) {
  const FixedStepCase& c = GetParam();
  Probe* p = AddProbe(GameObject::Create("A"));
  // A frame of zero length runs Start without adding any time, so the count begins with nothing
  // accumulated.
  rt->Frame(0);  // Start
  Time::SetTimeScale(c.timeScale);
  Frames(c.frames, c.frameSeconds);
  EXPECT_EQ(p->fixedUpdates, c.expectedSteps);
  // With no step there has been no FixedUpdate to record a delta or the in-step flag, so these two
  // checks make sense only when steps were expected.
  if (c.expectedSteps > 0) {
    // The step length stays 0.02 s whatever the frame length or time scale. Scaling changes how
    // many steps run, not how long each one is.
    EXPECT_FLOAT_EQ(p->lastFixedDelta, 0.02f);
    EXPECT_TRUE(p->lastFixedInStep);
  }
  // The flag must be off again between frames, also after frames that ran steps.
  EXPECT_FALSE(Time::InFixedStep());
}

// In the third row each frame is worth 2.5 steps, so four frames reach ten only if the half step
// is kept. In the scaled row 0.1 s becomes 0.05 s, and four frames make 0.2 s or ten steps. The
// last two rows both end at the cap: a third of a second holds 16.67 steps, so 16 run. In the last
// one 0.2 s at scale 4 is 0.8 s, which would be 40 steps if only the unscaled time were capped.
INSTANTIATE_TEST_SUITE_P(Lifecycle, FixedSteps,
                         ::testing::Values(FixedStepCase{0.02, 1, 10, 10},   // one per frame
                                           FixedStepCase{0.01, 1, 10, 5},    // one every other frame
                                           FixedStepCase{0.05, 1, 4, 10},    // remainders carry over
                                           FixedStepCase{1.0 / 60, 1, 60, 50},
                                           FixedStepCase{0.1, 0.5f, 4, 10},  // scaled time
                                           FixedStepCase{0.1, 0, 20, 0},     // none while paused
                                           FixedStepCase{1.0, 1, 1, 16},     // one slow frame: a third of a second
                                           FixedStepCase{0.2, 4, 1, 16}));   // the cap is on scaled time

TEST_F(Lifecycle, DeltaTimeIsTheCappedScaledFrameTimeOutsideFixedSteps) {
  Probe* p = AddProbe(GameObject::Create("A"));
  rt->Frame(0.05);
  EXPECT_FLOAT_EQ(p->lastUpdateDelta, 0.05f);
  // Within the same frame the delta reads 0.02 during the fixed step and 0.05 during Update, so
  // code shared by both callbacks gets the right value in each.
  EXPECT_FLOAT_EQ(p->lastFixedDelta, 0.02f);
  // The cap applies to the scaled delta only, while the unscaled delta keeps the full 2 s.
  rt->Frame(2.0);
  EXPECT_FLOAT_EQ(p->lastUpdateDelta, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 2.0f);
  Time::SetTimeScale(0);
  rt->Frame(0.05);
  EXPECT_FLOAT_EQ(p->lastUpdateDelta, 0.0f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.05f);
  // The scaled clock adds the capped deltas, 0.05 + 1/3 + 0, while the unscaled clock below adds
  // the real ones, 0.05 + 2 + 0.05 = 2.1.
  EXPECT_NEAR(Time::TimeSinceStart(), 0.05 + 1.0 / 3.0, 1e-6);
  EXPECT_NEAR(Time::UnscaledTime(), 2.1, 1e-9);
  EXPECT_EQ(Time::FrameCount(), 3u);
}

TEST_F(Lifecycle, NegativeTimeScaleIsRefused) {
  LogCapture log;
  // A value other than 1 is set first, so that keeping the old scale can be told apart from
  // falling back to normal speed or clamping to zero.
  Time::SetTimeScale(0.5f);
  Time::SetTimeScale(-1);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(Lifecycle, DeactivatingAParentDisablesItsChildrenAndLeavesSelfInactiveChildrenAlone) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  GameObject* off = GameObject::Create("O");
  child->GetTransform()->SetParent(parent->GetTransform());
  off->GetTransform()->SetParent(child->GetTransform());
  AddProbe(parent);
  AddProbe(child);
  // O goes inactive before it gets its probe, so that probe has not woken yet. C2 below is the
  // other case: it wakes and is then disabled on its own.
  off->SetActive(false);
  AddProbe(off);
  Probe* disabled = AddProbe(child, "C2");
  disabled->SetEnabled(false);
  TakeNoFixed();

  // Only P and C change state here. O was inactive already and C2 was disabled already, so neither
  // has anything to be told.
  parent->SetActive(false);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("P.OnDisable", "C.OnDisable"));
  EXPECT_FALSE(child->ActiveInHierarchy());
  // The child's own flag is untouched by its parent. That is what lets the reactivation below
  // bring C back while O stays off.
  EXPECT_TRUE(child->ActiveSelf());

  parent->SetActive(true);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("P.OnEnable", "C.OnEnable"));
  EXPECT_FALSE(off->ActiveInHierarchy());
  off->SetActive(true);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("O.Awake", "O.OnEnable"));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  child->GetTransform()->SetParent(parent->GetTransform());
  AddProbe(parent);
  Probe* pc = AddProbe(child);
  rt->Frame(0.01);
  TakeNoFixed();

  // The handles are used for the checks after destruction, when the raw pointers may no longer be
  // followed.
  Ref<GameObject> parentRef(parent);
  Ref<Probe> childProbe(pc);
  Probe* watcher = AddProbe(GameObject::Create("W"));
  bool seenDuringFrame = false;
  // The flag is overwritten in every LateUpdate, so the value read at the end comes from the frame
  // that destroys the parent. It shows that both handles were still good that late in the frame.
  watcher->onLateUpdate = [&](Probe&) { seenDuringFrame = parentRef && childProbe; };
  rt->Frame(0.01);
  TakeNoFixed();

  Destroy(parent);
  // Destroy only queues the object. Until the end of the next frame the pointer stays usable and
  // IsDestroyQueued tells the two states apart.
  EXPECT_TRUE(parentRef);
  EXPECT_TRUE(parent->IsDestroyQueued());
  rt->Frame(0.01);
  EXPECT_TRUE(seenDuringFrame);
  // The whole tree is disabled before anything is destroyed.
  EXPECT_THAT(Only(TakeNoFixed(), {"P.", "C."}), ElementsAre("P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate",
                                                      "P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"));
  EXPECT_FALSE(parentRef);
  // Only the parent was passed to Destroy, yet the handle to a component on its child empties too.
  EXPECT_FALSE(childProbe);
  EXPECT_TRUE(childProbe == nullptr);
  EXPECT_EQ(GameObject::Find("C"), nullptr);
}

TEST_F(Lifecycle, DestroyingAnInactiveObjectCallsOnDestroyOnlyIfItWoke) {
  GameObject* woke = GameObject::Create("W");
  AddProbe(woke);
  woke->SetActive(false);
  GameObject* never = GameObject::Create("N");
  never->SetActive(false);
  AddProbe(never);
  TakeNoFixed();
  Destroy(woke);
  Destroy(never);
  rt->Frame(0.01);
  // Both objects are inactive, so no OnDisable is due: W had its own when it was deactivated,
  // before the marks were cleared. OnDestroy pairs with Awake, which N never got.
  EXPECT_THAT(TakeNoFixed(), ElementsAre("W.OnDestroy"));
}

TEST_F(Lifecycle, DestroyingAComponentLeavesTheRestOfTheObject) {
  GameObject* go = GameObject::Create("A");
  Probe* first = AddProbe(go, "A1");
  AddProbe(go, "A2");
  rt->Frame(0.01);
  TakeNoFixed();
  // Destruction waits for the end of the frame, so A1 still gets the Update and LateUpdate of that
  // frame.
  Destroy(first);
  Destroy(first);  // twice is once
  rt->Frame(0.01);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("A1.Update", "A2.Update", "A1.LateUpdate", "A2.LateUpdate", "A1.OnDisable",
                                  "A1.OnDestroy"));
  EXPECT_EQ(go->GetComponents<Probe>().size(), 1u);
  rt->Frame(0.01);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("A2.Update", "A2.LateUpdate"));
}

TEST_F(Lifecycle, TransformCannotBeDestroyedOnItsOwn) {
  LogCapture log;
  GameObject* go = GameObject::Create("A");
  Destroy(go->GetTransform());
  // The frame gives a queued destruction the chance to happen, so the checks that follow are not
  // made too early.
  rt->Frame(0.01);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  EXPECT_NE(go->GetTransform(), nullptr);
  EXPECT_EQ(go->GetTransform()->GetGameObject(), go);
}

TEST_F(Lifecycle, DelayedDestroyWaitsScaledSeconds) {
  GameObject* go = GameObject::Create("A");
  AddProbe(go);
  Ref<GameObject> ref(go);
  Destroy(go, 0.1);
  // Four frames make 0.08 s, still short of the 0.1 s delay.
  Frames(4);
  EXPECT_TRUE(ref);
  rt->Frame(0.02);
  EXPECT_FALSE(ref);  // 5 frames of 0.02 s make 0.1 s
  EXPECT_EQ(Only(TakeNoFixed(), {"A.OnDestroy"}).size(), 1u);

  GameObject* paused = GameObject::Create("B");
  Ref<GameObject> pausedRef(paused);
  // At normal speed 0.05 s takes three frames of 0.02 s. The ten paused frames add nothing to the
  // wait, so all three are still needed afterwards.
  Destroy(paused, 0.05);
  Time::SetTimeScale(0);
  Frames(10);
  EXPECT_TRUE(pausedRef);
  Time::SetTimeScale(1);
  Frames(3);
  EXPECT_FALSE(pausedRef);
}

TEST_F(Lifecycle, BehaviourAddedDuringUpdateWakesAtOnceAndStartsNextFrame) {
  Probe* spawner = AddProbe(GameObject::Create("A"));
  rt->Frame(0.01);
  TakeNoFixed();
  spawner->onUpdate = [](Probe& self) {
    AddProbe(GameObject::Create("N"));
    // Clearing the callback makes the spawn happen once, so the next frame shows only N's own
    // first frame.
    self.onUpdate = nullptr;
  };
  rt->Frame(0.01);
  // N wakes inside the Update pass, between A's Update and LateUpdate, but gets neither Start,
  // Update nor LateUpdate in the frame it was added.
  EXPECT_THAT(TakeNoFixed(), ElementsAre("A.Update", "N.Awake", "N.OnEnable", "A.LateUpdate"));
  rt->Frame(0.01);
  // Starts run ahead of the whole Update pass, so N.Start comes before even A.Update.
  EXPECT_THAT(TakeNoFixed(), ElementsAre("N.Start", "A.Update", "N.Update", "A.LateUpdate", "N.LateUpdate"));
}

TEST_F(Lifecycle, BehavioursRemovedOrDisabledDuringUpdateAreSkipped) {
  Probe* a = AddProbe(GameObject::Create("A"));
  Probe* b = AddProbe(GameObject::Create("B"));
  Probe* c = AddProbe(GameObject::Create("C"));
  rt->Frame(0.01);
  TakeNoFixed();
  // B and C come after A in the Update pass, so both are changed before their turn. B is freed on
  // the spot, not at the end of the frame, and the pass must step over it without touching it.
  a->onUpdate = [b, c](Probe&) {
    Runtime::Current().DestroyImmediate(b);
    c->SetEnabled(false);
  };
  rt->Frame(0.01);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("A.Update", "B.OnDisable", "B.OnDestroy", "C.OnDisable", "A.LateUpdate"));
}

// Behaviours that override only some per-frame callbacks, marking each call.
class OnlyUpdate : public Behaviour {
 public:
  std::function<void()> once;  ///< run after the next Update's mark
  void Update() override {
    Mark(GetName() + ".Update");
    // The function is moved out before it is called, so the member is already empty while it runs.
    // It fires once, and the local copy keeps it alive for the length of the call.
    if (auto f = std::exchange(once, nullptr)) f();
  }
};
class OnlyLateUpdate : public Behaviour {
  void LateUpdate() override { Mark(GetName() + ".LateUpdate"); }
};
class OnlyFixedUpdate : public Behaviour {
  void FixedUpdate() override { Mark(GetName() + ".FixedUpdate"); }
};

TEST_F(Lifecycle, EachCallbackReachesExactlyTheBehavioursThatHaveItAsTheListsChange) {
  std::vector<GameObject*> objects;
  // The kinds are interleaved, so the expected order within a callback is the order of creation
  // among the objects that have it.
  for (const char* name : {"U1", "L1", "F1", "U2", "L2", "F2", "U3"}) objects.push_back(GameObject::Create(name));
  objects[0]->AddComponent<OnlyUpdate>();
  objects[1]->AddComponent<OnlyLateUpdate>();
  objects[2]->AddComponent<OnlyFixedUpdate>();
  auto* u2 = objects[3]->AddComponent<OnlyUpdate>();
  objects[4]->AddComponent<OnlyLateUpdate>();
  objects[5]->AddComponent<OnlyFixedUpdate>();
  auto* u3 = objects[6]->AddComponent<OnlyUpdate>();
  // A frame of 0.02 s holds exactly one fixed step, so every kind of callback shows up once per
  // object in each frame of this test.
  rt->Frame(0.02);
  EXPECT_THAT(Take(), ElementsAre("F1.FixedUpdate", "F2.FixedUpdate", "U1.Update", "U2.Update", "U3.Update",
                                  "L1.LateUpdate", "L2.LateUpdate"));

  // Free the first of each kind so that the others move down their lists, then remove a moved one
  // while the walk is before it.
  Destroy(objects[0]);
  Destroy(objects[1]);
  Destroy(objects[2]);
  // Destruction is deferred, so this frame still calls the three doomed objects. Its marks are
  // dropped and the next frame starts with the shortened lists.
  rt->Frame(0.02);
  Take();
  // U2 is now first in line for Update and frees U3, which is later in the same pass and must not
  // be called any more.
  u2->once = [u3] { Runtime::Current().DestroyImmediate(u3); };
  rt->Frame(0.02);
  EXPECT_THAT(Take(), ElementsAre("F2.FixedUpdate", "U2.Update", "L2.LateUpdate"));
  // One more frame checks that the lists are still right after a removal made while one of them
  // was being walked.
  rt->Frame(0.02);
  EXPECT_THAT(Take(), ElementsAre("F2.FixedUpdate", "U2.Update", "L2.LateUpdate"));
}

TEST_F(Lifecycle, DestroyedThenDeactivatedInTheSameFrameDisablesAtOnceAndOnlyOnce) {
  GameObject* go = GameObject::Create("A");
  Probe* p = AddProbe(go);
  rt->Frame(0.01);
  TakeNoFixed();
  // Destroy waits for the end of the frame but SetActive acts at once. OnDisable is therefore
  // recorded during Update, LateUpdate is skipped, and the queued destruction adds only OnDestroy.
  p->onUpdate = [go](Probe&) {
    Destroy(go);
    go->SetActive(false);
  };
  rt->Frame(0.01);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("A.Update", "A.OnDisable", "A.OnDestroy"));
}

TEST_F(Lifecycle, RuntimeShutdownDisablesAndDestroysEverythingAndFreesIt) {
  GameObject* a = GameObject::Create("A");
  GameObject* child = GameObject::Create("C");
  child->GetTransform()->SetParent(a->GetTransform());
  AddProbe(a);
  AddProbe(child);
  GameObject* keep = GameObject::Create("K");
  AddProbe(keep);
  DontDestroyOnLoad(keep);
  Scene* other = rt->CreateScene("Other");
  GameObject* b = rt->CreateStaged("B", other);
  AddProbe(b);
  rt->GoLive({b});
  // S wakes and is disabled before shutdown, so it is owed OnDestroy but no second OnDisable.
  GameObject* sleeping = GameObject::Create("S");
  AddProbe(sleeping);
  sleeping->SetActive(false);
  AddProbe(rt->CreateStaged("Staged", nullptr));  // never made live
  rt->Frame(0.01);
  TakeNoFixed();

  // The runtime is destroyed inside the test, so rt must not be used below this line. The recorded
  // marks are still there to be read.
  rt.reset();
  const Events e = TakeNoFixed();
  // Each mark is counted instead of matching one long list, so apart from K coming last the order
  // across scenes is left open.
  for (const char* expected : {"A.OnDisable", "A.OnDestroy", "C.OnDisable", "C.OnDestroy", "K.OnDisable",
                               "K.OnDestroy", "B.OnDisable", "B.OnDestroy", "S.OnDestroy"})
    EXPECT_EQ(std::count(e.begin(), e.end(), expected), 1) << expected;
  EXPECT_EQ(std::count(e.begin(), e.end(), "S.OnDisable"), 0);
  EXPECT_EQ(std::count(e.begin(), e.end(), "Staged.OnDestroy"), 0);
  // Persistent objects go last.
  EXPECT_EQ(e.back(), "K.OnDestroy");
  // The staged object got no callback, but it has to be freed like the others for the count to
  // return to where it began.
  EXPECT_EQ(Object::LiveCount(), m_liveAtStart);
}

}  // namespace

namespace {

// Callbacks of a dying tree may change the hierarchy; nothing may be left pointing at freed objects.
using DestroyCallbacks = CoreTest;

TEST_F(DestroyCallbacks, ChildThatLeavesTheDyingTreeIsStillDestroyedAndUnlinked) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  child->GetTransform()->SetParent(parent->GetTransform());
  Probe* pc = AddProbe(child);
  // The child moves itself to the top of the scene while its parent is being destroyed. It must
  // still be destroyed, and also be taken out of the list of roots it has just joined, which the
  // root count of 0 checks.
  pc->onDisable = [](Probe& self) { self.GetTransform()->SetParent(nullptr); };
  Scene* scene = parent->GetScene();
  Take();
  Destroy(parent);
  rt->Frame(0.01);
  EXPECT_THAT(Only(TakeNoFixed(), {"C.OnD"}), ElementsAre("C.OnDisable", "C.OnDestroy"));
  EXPECT_EQ(scene->RootCount(), 0);
  EXPECT_TRUE(rt->AllObjects(true).empty());
  // Nothing is checked after this frame. It is there to walk the runtime's lists once more, where
  // a leftover link to a freed object would be followed.
  rt->Frame(0.01);
}

TEST_F(DestroyCallbacks, ObjectParentedIntoTheDyingTreeGoesWithIt) {
  GameObject* parent = GameObject::Create("P");
  GameObject* outsider = GameObject::Create("O");
  AddProbe(outsider);
  Probe* pp = AddProbe(parent);
  // The outsider joins the tree after the tree has been disabled, so it is still enabled at that
  // point. It gets its own OnDisable and OnDestroy, after those of P.
  pp->onDestroy = [outsider](Probe& self) { outsider->GetTransform()->SetParent(self.GetTransform()); };
  Ref<GameObject> outsiderRef(outsider);
  Scene* scene = parent->GetScene();
  Take();
  Destroy(parent);
  rt->Frame(0.01);
  EXPECT_THAT(Only(TakeNoFixed(), {"O.OnD", "P.OnD"}),
              ElementsAre("P.OnDisable", "P.OnDestroy", "O.OnDisable", "O.OnDestroy"));
  EXPECT_FALSE(outsiderRef);
  EXPECT_EQ(scene->RootCount(), 0);
  rt->Frame(0.01);
}

TEST_F(DestroyCallbacks, SiblingDestroyedImmediatelyFromOnDestroyIsNotTouchedAgain) {
  GameObject* parent = GameObject::Create("P");
  GameObject* first = GameObject::Create("A");
  GameObject* second = GameObject::Create("B");
  first->GetTransform()->SetParent(parent->GetTransform());
  second->GetTransform()->SetParent(parent->GetTransform());
  AddProbe(second);
  Probe* pa = AddProbe(first);
  // Both siblings are already disabled when A's OnDestroy frees B, which is next in line. B must
  // get exactly one OnDestroy and not be visited again.
  pa->onDestroy = [second](Probe&) { Runtime::Current().DestroyImmediate(second); };
  Take();
  Destroy(parent);
  rt->Frame(0.01);
  EXPECT_THAT(Only(TakeNoFixed(), {"A.OnD", "B.OnD"}),
              ElementsAre("A.OnDisable", "B.OnDisable", "A.OnDestroy", "B.OnDestroy"));
  EXPECT_TRUE(rt->AllObjects(true).empty());
}

TEST_F(DestroyCallbacks, ObjectCannotBeReactivatedWhileItIsBeingDestroyed) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  child->GetTransform()->SetParent(parent->GetTransform());
  Probe* pc = AddProbe(child);
  Probe* pp = AddProbe(parent);
  // Switching the child off and on again must not wake it back up in the middle of the
  // destruction. The child then tries the same on its own component from its OnDisable.
  pp->onDisable = [child](Probe&) {
    child->SetActive(false);
    child->SetActive(true);
  };
  pc->onDisable = [](Probe& self) { self.SetEnabled(true); };
  Take();
  Destroy(parent);
  rt->Frame(0.01);
  // The filter keeps every "On" callback of both objects, so an OnEnable or a second OnDisable
  // would fail the match.
  EXPECT_THAT(Only(TakeNoFixed(), {"C.On", "P.On"}),
              ElementsAre("P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"));
}

}  // namespace
