// Routines: when each wait resumes, and when a routine stops, recorded frame by frame.

#include "CoreTestSupport.h"

#include <stdexcept>

using namespace engine;
using namespace coretest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Routines = CoreTest;

/// Marks "<name>@<frame>" at every step, with the frame count the step ran in.
void Step(const std::string& name) { Mark(name + "@" + std::to_string(Time::FrameCount())); }

// The name is taken by value on purpose: a coroutine keeps its parameters in its own frame, while
// a reference to the caller's string could dangle after the first wait. Step a runs before any
// wait, and b and c follow one frame apart.
Routine TwoFrames(std::string name) {
  Step(name + ".a");
  co_await NextFrame();
  Step(name + ".b");
  co_await NextFrame();
  Step(name + ".c");
}

// Records nothing when started and never ends by itself, so the last mark tells in which frame
// something else stopped it.
Routine Forever(std::string name) {
  for (;;) {
    co_await NextFrame();
    Step(name);
  }
}

Routine WaitThenStep(std::string name, detail::WaitAwaiter wait) {
  // The wait is a parameter and so lives in the routine's frame, which keeps it alive while the
  // routine is suspended on it.
  co_await std::move(wait);
  Step(name);
}

Host* MakeHost(const char* name = "H") { return GameObject::Create(name)->AddComponent<Host>(); }

TEST_F(Routines, FirstStepRunsInsideTheCallerAndNextFrameResumesAfterTheUpdates) {
  Probe* p = AddProbe(GameObject::Create("A"));
  rt->Frame(0.01);
  Take();
  p->onUpdate = [](Probe& self) {
    // One frame has run already, so this is the first frame with the callback set. The check keeps
    // the two later frames from starting more routines.
    if (Time::FrameCount() == 2) {
      self.StartCoroutine(TwoFrames("R"));
      // This mark lands after R.a, which shows that StartCoroutine runs the routine up to its
      // first wait before it returns.
      Mark("after StartCoroutine");
    }
  };
  Frames(3, 0.01);
  EXPECT_THAT(Only(TakeNoFixed(), {"A.Update", "R", "after"}),
              ElementsAre("A.Update", "R.a@2", "after StartCoroutine",  //
                          "A.Update", "R.b@3",                           //
                          "A.Update", "R.c@4"));
}

struct TimeWaitCase {
  double frameSeconds;
  double waitSeconds;
  float timeScale;
  int expectedFrame;  ///< frame count at which the routine resumes, started before frame 1
};

class TimeWaits : public CoreTest, public ::testing::WithParamInterface<TimeWaitCase> {};

TEST_P(TimeWaits, ScaledWaitEndsInTheFirstFrameThatReachesIt) {
  const TimeWaitCase& c = GetParam();
  Host* host = MakeHost();
  Time::SetTimeScale(c.timeScale);
  host->StartCoroutine(WaitThenStep("W", WaitForSeconds(c.waitSeconds)));
  // Running three frames more than expected lets a late resume show up with its wrong frame
  // number.
  for (int i = 0; i < c.expectedFrame + 3; ++i) rt->Frame(c.frameSeconds);
  EXPECT_THAT(Take(), ElementsAre("W@" + std::to_string(c.expectedFrame)));
}

// With 0.25 s the second frame has reached only 0.2 s, so the wait ends in the third and not at
// the nearest frame. At scale 0.5 each 0.1 s frame counts 0.05 s, so 0.3 s takes six. In the last
// row three frames of a third of a second make the 1 s, although 1.5 s of real time went by. The
// row with 6000 frames would resume a frame off if rounding errors were let build up.
INSTANTIATE_TEST_SUITE_P(Routines, TimeWaits,
                         ::testing::Values(TimeWaitCase{0.1, 0.3, 1, 3},
                                           TimeWaitCase{0.1, 0.25, 1, 3},
                                           TimeWaitCase{0.1, 1.0, 1, 10},   // ten 0.1 s sum a hair short of 1
                                           TimeWaitCase{0.02, 0.1, 1, 5},
                                           TimeWaitCase{1.0 / 60, 1.0, 1, 60},
                                           TimeWaitCase{1.0 / 60, 100.0, 1, 6000},
                                           TimeWaitCase{0.1, 0, 1, 1},      // a 0 s wait lasts one frame
                                           TimeWaitCase{0.1, 0.3, 0.5f, 6},
                                           TimeWaitCase{0.5, 1.0, 1, 3}));  // frames capped to a third

/// Waits a frame each frame; in frame `startAt` it starts `starts` routines that do the same.
Routine Starter(Host* host, std::string name, int startAt, int starts) {
  for (;;) {
    co_await NextFrame();
    // The mark comes before the new routines are started and before the next wait, which is what
    // puts their waits ahead of this routine's own.
    Step(name);
    if (Time::FrameCount() == static_cast<uint64_t>(startAt))
      for (int i = 0; i < starts; ++i) host->StartCoroutine(Forever(name + std::to_string(i)));
  }
}

class RoutineOrder : public CoreTest, public ::testing::WithParamInterface<int> {};

// Routines resume in the order they began their waits: one started while another resumes began its wait
// first (the starter waits again only after), so it resumes ahead of it, and the rest keep their order,
// however many start at once.
TEST_P(RoutineOrder, WaitsBegunWhileOthersResumeTakeTheirPlaceInTheOrder) {
  const int starts = GetParam();
  Host* host = MakeHost();
  host->StartCoroutine(Forever("A"));
  host->StartCoroutine(Starter(host, "B", 2, starts));
  host->StartCoroutine(Forever("C"));
  Frames(3, 0.01);
  Events expected = {"A@1", "B@1", "C@1", "A@2", "B@2", "C@2", "A@3"};
  // The new routines begin waiting in frame 2 and mark for the first time in frame 3. With three
  // of them that frame reads A, B0, B1, B2, B, C.
  for (int i = 0; i < starts; ++i) expected.push_back("B" + std::to_string(i) + "@3");
  expected.insert(expected.end(), {"B@3", "C@3"});
  EXPECT_EQ(Only(Take(), {"A", "B", "C"}), expected);
}

INSTANTIATE_TEST_SUITE_P(Routines, RoutineOrder, ::testing::Values(1, 3));

TEST_F(Routines, ScaledWaitNeverEndsWhilePausedButARealTimeWaitDoes) {
  Host* host = MakeHost();
  host->StartCoroutine(WaitThenStep("scaled", WaitForSeconds(0.1)));
  host->StartCoroutine(WaitThenStep("real", WaitForSecondsRealtime(0.1)));
  Time::SetTimeScale(0);
  // One real frame of 0.1 s is enough for the real-time wait, while a hundred paused frames add
  // nothing to the scaled one. The single frame at normal speed afterwards completes it.
  Frames(100, 0.1);
  EXPECT_THAT(Take(), ElementsAre("real@1"));
  Time::SetTimeScale(1);
  rt->Frame(0.1);
  EXPECT_THAT(Take(), ElementsAre("scaled@101"));
}

TEST_F(Routines, ConditionWaitsAreCheckedAfterTheUpdatesFromTheNextFrameOn) {
  Probe* p = AddProbe(GameObject::Create("A"));
  bool flag = false;
  p->onUpdate = [&flag](Probe&) {
    // The flag changes during the Update pass of frame 3 and both waits end in that same frame, so
    // conditions are tested after the updates.
    if (Time::FrameCount() == 3) flag = true;
  };
  Host* host = MakeHost();
  host->StartCoroutine(WaitThenStep("until", WaitUntil([&flag] { return flag; })));
  host->StartCoroutine(WaitThenStep("while", WaitWhile([&flag] { return !flag; })));
  // The condition holds from the start, yet the routine still waits for frame 1, because the first
  // test of a condition comes in the next frame.
  host->StartCoroutine(WaitThenStep("already", WaitUntil([] { return true; })));
  Frames(5);
  EXPECT_THAT(Only(Take(), {"until", "while", "already"}), ElementsAre("already@1", "until@3", "while@3"));
}

TEST_F(Routines, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
  Probe* p = AddProbe(GameObject::Create("A"));
  rt->Frame(0.01);
  Take();
  p->onUpdate = [](Probe& self) {
    // The wait begins during Update and ends later in the same frame, unlike NextFrame, which
    // would hold until frame 3.
    self.StartCoroutine(WaitThenStep("eof", WaitForEndOfFrame()));
    self.onUpdate = nullptr;
  };
  rt->Frame(0.01);
  EXPECT_THAT(TakeNoFixed(), ElementsAre("A.Update", "A.LateUpdate", "eof@2"));
}

TEST_F(Routines, FixedUpdateWaitSkipsFramesWithoutAFixedStep) {
  Host* host = MakeHost();
  host->StartCoroutine(WaitThenStep("fixed", WaitForFixedUpdate()));
  rt->Frame(0.01);  // no step yet
  EXPECT_THAT(Take(), IsEmpty());
  // The two frames add up to 0.02 s, the first full fixed step.
  rt->Frame(0.01);
  EXPECT_THAT(Take(), ElementsAre("fixed@2"));
}

Routine Inner(std::string name) {
  Step(name + ".in");
  co_await NextFrame();
  co_await NextFrame();
  Step(name + ".out");
}

Routine Outer() {
  Step("outer.begin");
  // The inner routine runs up to its first wait at once, inside this one. This routine goes on
  // only when the inner one has finished, without losing a frame in between.
  co_await Inner("inner");
  Step("outer.after");
  co_await Inner("again");
  Step("outer.end");
}

TEST_F(Routines, AwaitingARoutineRunsItInsideAndContinuesInTheFrameItEnds) {
  Host* host = MakeHost();
  const RoutineHandle h = host->StartCoroutine(Outer());
  EXPECT_THAT(Take(), ElementsAre("outer.begin@0", "inner.in@0"));
  Frames(4);
  // The first inner routine waits from frame 0 to frame 2. There the outer one continues and
  // starts the second in the same frame, and that one ends in frame 4.
  EXPECT_THAT(Take(), ElementsAre("inner.out@2", "outer.after@2", "again.in@2", "again.out@4", "outer.end@4"));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(rt->Routines().Count(), 0u);
}

Routine WaitForOther(RoutineHandle other) {
  co_await WaitFor(other);
  Step("waiter");
}

TEST_F(Routines, WaitForAHandleEndsWhenThatRoutineHasEnded) {
  Host* host = MakeHost();
  const RoutineHandle worker = host->StartCoroutine(TwoFrames("worker"));
  host->StartCoroutine(WaitForOther(worker));
  Frames(4);
  // Here the worker runs on its own and is only watched. The waiter still goes on in the frame the
  // worker ends, after the worker's last mark.
  EXPECT_THAT(Take(), ElementsAre("worker.a@0", "worker.b@1", "worker.c@2", "waiter@2"));

  // Already over: no wait at all.
  host->StartCoroutine(WaitForOther(worker));
  EXPECT_THAT(Take(), ElementsAre("waiter@4"));
}

TEST_F(Routines, DeactivatingTheObjectStopsRoutinesButDisablingTheComponentDoesNot) {
  Host* host = MakeHost();
  // Both hosts sit on one object, so disabling one component can be compared with deactivating the
  // object they share.
  Host* disabledHost = host->GetGameObject()->AddComponent<Host>();
  host->StartCoroutine(Forever("on"));
  disabledHost->StartCoroutine(Forever("off"));
  disabledHost->SetEnabled(false);
  rt->Frame(0.01);
  EXPECT_THAT(Take(), ElementsAre("on@1", "off@1"));

  host->GetGameObject()->SetActive(false);
  // The object is active again before any frame runs. The routines stay gone, so deactivation
  // stops them at once and activation does not bring them back.
  host->GetGameObject()->SetActive(true);
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(rt->Routines().Count(), 0u);
}

TEST_F(Routines, DeactivatingAParentStopsTheRoutinesOfItsChildren) {
  GameObject* parent = GameObject::Create("P");
  Host* child = MakeHost("C");
  child->GetTransform()->SetParent(parent->GetTransform());
  child->StartCoroutine(Forever("child"));
  // The child's own active flag does not change here. Being inactive through the parent is enough
  // to stop its routines.
  parent->SetActive(false);
  parent->SetActive(true);
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(Routines, DestroyStopsRoutinesAtTheEndOfTheFrame) {
  Host* host = MakeHost();
  Host* lone = MakeHost("L");
  host->StartCoroutine(Forever("object"));
  lone->StartCoroutine(Forever("component"));
  Destroy(host->GetGameObject());
  Destroy(lone);
  Frames(3);
  // Destruction is deferred, so each routine gets the resume of frame 1 before it is stopped. That
  // holds for a whole object and for a single component alike.
  EXPECT_THAT(Take(), ElementsAre("object@1", "component@1"));
  EXPECT_EQ(rt->Routines().Count(), 0u);
}

// The handle comes by pointer because StartCoroutine returns it only after the first step has run.
// It is read after the first wait, when the caller has stored it, and the caller's variable has to
// live until then.
Routine StopsItself(Behaviour* owner, RoutineHandle* self) {
  co_await NextFrame();
  owner->StopCoroutine(*self);
  Step("after stop");  // the routine runs on until its next wait
  co_await NextFrame();
  Step("never");
}

Routine StopsAll(Behaviour* owner) {
  co_await NextFrame();
  // This stops the calling routine along with the others, so it never comes back from the wait
  // below.
  owner->StopAllCoroutines();
  co_await NextFrame();
  Step("never");
}

TEST_F(Routines, StopCoroutineAndStopAllCoroutinesAlsoFromInside) {
  Host* host = MakeHost();
  Host* other = host->GetGameObject()->AddComponent<Host>();
  const RoutineHandle a = host->StartCoroutine(Forever("a"));
  const RoutineHandle b = host->StartCoroutine(Forever("b"));
  const RoutineHandle foreign = other->StartCoroutine(Forever("foreign"));
  rt->Frame(0.01);
  host->StopCoroutine(a);
  // The foreign routine belongs to another component of the same object, so ownership goes by
  // component and not by object.
  host->StopCoroutine(foreign);  // not this behaviour's: ignored
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(b.IsRunning());
  rt->Frame(0.01);
  EXPECT_THAT(Take(), ElementsAre("a@1", "b@1", "foreign@1", "b@2", "foreign@2"));

  RoutineHandle self;
  // The variable is declared first so that its address can be passed in and the returned handle
  // stored in the same place.
  self = host->StartCoroutine(StopsItself(host, &self));
  rt->Frame(0.01);
  EXPECT_FALSE(self.IsRunning());
  // In the next frame this ends b as well as itself, while the routine of the other component runs
  // on.
  host->StartCoroutine(StopsAll(host));
  Frames(3);
  EXPECT_THAT(Only(Take(), {"after", "never"}), ElementsAre("after stop@3"));
  EXPECT_FALSE(b.IsRunning());
  EXPECT_TRUE(foreign.IsRunning());
}

int g_framesDestroyed = 0;
struct CountsDestruction {
  ~CountsDestruction() { ++g_framesDestroyed; }
};
// The guard is a parameter, so it lives in the coroutine's frame and its destructor shows when
// that frame is freed.
Routine HoldsGuard(CountsDestruction) {
  Step("ran");
  co_await NextFrame();
}

TEST_F(Routines, StartOnAnInactiveObjectIsRefusedWithAWarning) {
  LogCapture log;
  Host* host = MakeHost("Sleeper");
  host->GetGameObject()->SetActive(false);
  g_framesDestroyed = 0;
  const RoutineHandle h = host->StartCoroutine(HoldsGuard({}));
  EXPECT_FALSE(h);
  // Not even the first step has run, unlike a normal start, which would have marked "ran" before
  // returning.
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(g_framesDestroyed, 2);  // the argument and its copy in the refused routine's frame
  EXPECT_EQ(log.Count("Coroutine couldn't be started because the game object 'Sleeper' is inactive!"), 1);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
  // Invoke is refused in the same way and returns a handle that tests false.
  EXPECT_FALSE(host->Invoke([] { Mark("invoked"); }, 0.1));
}

TEST_F(Routines, InvokeCallsAfterScaledSecondsUnlessTheObjectIsDeactivated) {
  Host* host = MakeHost();
  Host* cancelled = MakeHost("C");
  host->Invoke([] { Step("invoked"); }, 0.3);
  cancelled->Invoke([] { Step("cancelled"); }, 0.3);
  rt->Frame(0.1);
  // Switching the object off and on before the 0.3 s are up cancels the pending call for good,
  // just as it ends routines.
  cancelled->GetGameObject()->SetActive(false);
  cancelled->GetGameObject()->SetActive(true);
  Frames(4, 0.1);
  EXPECT_THAT(Take(), ElementsAre("invoked@3"));
}

Routine Throws(std::string what) {
  // Waiting first means the exception is thrown while the runtime resumes the routine, not inside
  // StartCoroutine.
  co_await NextFrame();
  throw std::runtime_error(what);
}

Routine CatchesNothing() {
  Step("outer");
  // The exception passes out of the inner routine into this one, which does not catch it, so the
  // step below is never reached.
  co_await Throws("inner failure");
  Step("outer never");
}

TEST_F(Routines, AnExceptionIsLoggedAndEndsOnlyThatRoutine) {
  LogCapture log;
  Host* host = MakeHost("Thrower");
  Probe* p = AddProbe(host->GetGameObject(), "P");
  const RoutineHandle bad = host->StartCoroutine(Throws("boom"));
  const RoutineHandle nested = host->StartCoroutine(CatchesNothing());
  host->StartCoroutine(Forever("good"));
  Frames(3);
  EXPECT_FALSE(bad.IsRunning());
  EXPECT_FALSE(nested.IsRunning());
  // One error per started routine: the nested failure is logged once, not again for the routine
  // that was awaiting it.
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
  EXPECT_EQ(log.Count("routine of 'Thrower' failed: boom"), 1);
  EXPECT_EQ(log.Count("routine of 'Thrower' failed: inner failure"), 1);
  EXPECT_THAT(Only(Take(), {"good", "outer"}), ElementsAre("outer@0", "good@1", "good@2", "good@3"));
  // The probe shares the object with the failing routines and still gets all three updates, so the
  // failure does not cut the frame short.
  EXPECT_EQ(p->updates, 3);
}

Routine UnloadsItsOwnScene(Scene* scene) {
  co_await NextFrame();
  // The owner is freed while this routine is still running. The routine may go on to its next
  // wait, but must not use its host or the scene any more.
  Runtime::Current().UnloadSceneNow(scene);
  Step("unloaded");
  co_await NextFrame();
  Step("never");
}

TEST_F(Routines, RoutineWhoseOwnerIsFreedWhileItRunsEndsAtItsNextWait) {
  Scene* level = rt->CreateScene("Level");
  GameObject* go = rt->CreateStaged("Loader", level);
  auto* host = go->AddComponent<Host>();
  rt->GoLive({go});
  host->StartCoroutine(UnloadsItsOwnScene(level));
  Frames(3);
  EXPECT_THAT(Take(), ElementsAre("unloaded@1"));
  // The routine removed its own owner, so nothing else is left to stop it. Its entry must still be
  // cleared once it reaches its wait.
  EXPECT_EQ(rt->Routines().Count(), 0u);
}

}  // namespace
