// The Animator stepped by the frame loop with a fixed clock over small controllers and clips written
// by each test: states and transitions, cross-fades, state behaviours, parameters, root motion, events,
// bones, layers and blends.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Assets.h"
#include "tests/engine/anim/AnimTestRig.h"

namespace engine {
namespace {

constexpr double kDt = 0.125;  // exact in binary, so normalised times compare exactly

// Recorder instances are built from controller JSON, so no test can hand them a list; this pointer
// is how they reach the running fixture's calls. It is null between tests, and Write then drops
// the line.
std::vector<std::string>* g_calls = nullptr;

// Three decimals are enough to print multiples of 0.125 exactly, so tests can compare whole
// strings: 0.375 becomes "0.375", with no rounding to allow for.
std::string Fixed(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

/// Writes "<label> <call> <normalised time>" for every call it gets.
class Recorder final : public StateMachineBehaviour {
 public:
  std::string label;
  void OnStateEnter(Animator&, const AnimatorStateInfo& i, int) override { Write("enter", i); }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& i, int) override { Write("update", i); }
  void OnStateMove(Animator&, const AnimatorStateInfo& i, int) override { Write("move", i); }
  void OnStateExit(Animator&, const AnimatorStateInfo& i, int) override { Write("exit", i); }
  // The registered name is what a controller's "behaviours" entry gives as its "type", and
  // registering label as a field lets the JSON set it for each state.
  static void Register(reflect::Registry& r) {
    r.Component<Recorder>("test::Recorder").Base<StateMachineBehaviour>().Field("label", &Recorder::label);
  }

 private:
  void Write(const char* call, const AnimatorStateInfo& i) {
    if (g_calls) g_calls->push_back(label + " " + call + " " + Fixed(i.normalizedTime));
  }
};

/// Receives animation events and root motion.
class Receiver final : public Behaviour {
 public:
  // Holds the calls in the order they arrived, with the argument written out, so one comparison
  // checks order, count and payload.
  std::vector<std::string> got;
  bool takeMotion = false;
  Vec3 motion{0};
  void Hit(const std::string& what) { got.push_back("Hit " + what); }
  void Count() { got.push_back("Count"); }
  void Level(int level) { got.push_back("Level " + std::to_string(level)); }
  // An event's "function" is looked up among these names. The three signatures cover the payloads
  // a clip can carry here: "string": "a" arrives as "Hit a", "int": 7 as "Level 7", and Count
  // takes nothing.
  static void Register(reflect::Registry& r) {
    r.Component<Receiver>("test::Receiver")
        .Method("Hit", &Receiver::Hit)
        .Method("Count", &Receiver::Count)
        .Method("Level", &Receiver::Level);
  }
};

/// Takes the root motion over.
class Mover final : public Behaviour {
 public:
  int calls = 0;
  Vec3 total{0};
  // Needs an Animator on the same object, because the pointer from GetComponent is used unchecked.
  // Summing the per-pass deltas gives the whole distance that the animator did not apply itself.
  void OnAnimatorMove() override {
    ++calls;
    total += GetGameObject()->GetComponent<Animator>()->GetDeltaPosition();
  }
};

// The result has no sign and is in degrees: the ArmUp clip's -90 about z reads as 90. It measures
// from the identity rotation, so it suits bones whose rest rotation is the identity, such as the
// rig's upper arm.
float AngleFromRest(const Transform* t) { return math::Angle(t->GetLocalRotation(), math::Identity()); }

// Members are destroyed in reverse order, so calls dies before rt. The destructor body therefore
// clears g_calls first; otherwise a state behaviour called while the runtime shuts down would
// write into a dead vector. content is declared before rt so that the files outlive the runtime
// that loads them.
struct AnimatorTest : ::testing::Test {
  oaktest::TempContent content;
  std::unique_ptr<Runtime> rt = animtest::MakeAnimRuntime();
  std::vector<std::string> calls;
  LogCapture log;

  AnimatorTest() {
    Log::SetEchoToStderr(false);
    g_calls = &calls;
    Recorder::Register(reflect::Registry::Global());
    Receiver::Register(reflect::Registry::Global());
    // A single key at time 0 holds for the whole clip, so the arm's angle depends on blend weights
    // alone and not on the moment a test looks at it.
    Clip("ArmDown", R"({ "length": 1, "loop": true,
      "tracks": [ { "bone": "LeftUpperArm", "times": [0], "rotation": [[0, 0, 0]] } ] })");
    Clip("ArmUp", R"({ "length": 1, "loop": true,
      "tracks": [ { "bone": "LeftUpperArm", "times": [0], "rotation": [[0, 0, -90]] } ] })");
    // Same pose as ArmUp but three times as long, which lets the blend test tell a mixed length
    // from a mixed pose.
    Clip("SlowArmUp", R"({ "length": 3, "loop": true,
      "tracks": [ { "bone": "LeftUpperArm", "times": [0], "rotation": [[0, 0, -90]] } ] })");
    // Has no tracks: just its length matters, as it makes a share of the state's length differ
    // from the same number of seconds.
    Clip("Long", R"({ "length": 2, "loop": true })");
    Clip("Punch", R"({ "length": 1 })");
    // The root travels one unit along z per pass, so a 0.125 s step on a rig of scale 1 moves it
    // by 0.125.
    Clip("Walk", R"({ "length": 1, "loop": true, "root": { "times": [0, 1], "position": [[0, 0, 0], [0, 0, 1]] } })");
  }
  ~AnimatorTest() override { g_calls = nullptr; }

  // The file name is the asset name: a clip written as "ArmDown" is "anim:ArmDown" in a controller
  // and plain "ArmDown" when fetched through Assets.
  void Clip(const std::string& name, const std::string& json) { content.Write("anim/clips/" + name + ".json", json); }
  void Controller(const std::string& name, const std::string& json) {
    content.Write("anim/controllers/" + name + ".json", json);
  }
  // Uses EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
  // function that returns one. A failed load is reported here and the null pointer is passed on.
  std::shared_ptr<AnimatorController> Load(const std::string& name) {
    auto c = Assets::Current().Get<AnimatorController>(name);
    EXPECT_TRUE(c) << "controller " << name << " did not load";
    return c;
  }
  // With hips left at 0 no skeleton is built, which is enough for tests that look at states,
  // parameters or calls. A positive value is the hip height, and the human scale follows from it.
  // The bones are put in place before the Animator is added.
  Animator* Make(const std::string& controllerName, float hips = 0) {
    GameObject* go = GameObject::Create("Hero");
    if (hips > 0) animtest::BuildRig(go, hips);
    auto* a = go->AddComponent<Animator>();
    a->SetController(Load(controllerName));
    return a;
  }
  // The first pass after Make enters the default state at time 0 without advancing it, so n frames
  // from there play n - 1 steps: Frames(9) plays exactly one second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(kDt);
  }
  // Returns the first listed name that the layer's current state answers to, or "?" if none does.
  // While a fade runs this is already the state being faded to, so tests pair it with
  // IsInTransition to tell arriving from arrived.
  static std::string Current(const Animator& a, std::initializer_list<const char*> names, int layer = 0) {
    const AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(layer);
    for (const char* n : names)
      if (info.IsName(n)) return n;
    return "?";
  }
};

// Idle is the hub, with one way out for each kind of condition: bool, trigger and integer. Kick
// and Loop have the same way back, an exit time of 0.5 plus Moving, but Kick's clip plays once and
// Loop's repeats, so the two differ just in how the exit time is treated. Long and Up have no
// transitions and stay until a test calls Play or a cross-fade.
constexpr const char* kGraph = R"({
  "parameters": [ { "name": "Moving", "type": "bool" }, { "name": "Speed", "type": "float" },
                  { "name": "Mode", "type": "int" }, { "name": "Go", "type": "trigger" } ],
  "layers": [ { "name": "Base", "default": "Idle", "states": [
    { "name": "Idle", "clip": "anim:ArmDown", "transitions": [
        { "to": "Walk", "when": [ ["Moving", true] ], "duration": 0.25 },
        { "to": "Punch", "when": [ ["Go"] ], "duration": 0 },
        { "to": "Kick", "when": [ ["Mode", "==", 2] ], "duration": 0 } ] },
    { "name": "Walk", "clip": "anim:ArmUp", "transitions": [ { "to": "Idle", "when": [ ["Moving", false] ] } ] },
    { "name": "Punch", "clip": "anim:Punch", "transitions": [ { "to": "Idle", "exitTime": 0.75, "duration": 0 } ] },
    { "name": "Kick", "clip": "anim:Punch", "transitions": [ { "to": "Idle", "exitTime": 0.5, "when": [ ["Moving", true] ], "duration": 0 } ] },
    { "name": "Loop", "clip": "anim:ArmDown", "transitions": [ { "to": "Idle", "exitTime": 0.5, "when": [ ["Moving", true] ], "duration": 0 } ] },
    { "name": "Long", "clip": "anim:Long" },
    { "name": "Up", "clip": "anim:ArmUp" } ] } ] })";

// At namespace scope the array behind an initializer_list lives as long as the list itself, so
// sharing it between tests leaves nothing dangling.
const std::initializer_list<const char*> kStates = {"Idle", "Walk", "Punch", "Kick", "Loop", "Long", "Up"};

TEST_F(AnimatorTest, DefaultStateStartsAtZeroAndNormalisedTimeGrowsPastOne) {
  Controller("Graph", kGraph);
  Animator* a = Make("Graph");
  Frames(1);
  AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Idle"));
  EXPECT_TRUE(info.IsName("Base.Idle"));
  EXPECT_FALSE(info.IsName("Walk"));
  EXPECT_EQ(info.normalizedTime, 0.0f);
  EXPECT_EQ(info.length, 1.0f);
  EXPECT_TRUE(info.loop);
  Frames(10);
  // Ten steps of 0.125 on a 1 s clip give 1.25: the time counts finished loops in its whole part
  // and is not wrapped back to 0.25.
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f);
  a->speed = 0.5f;
  // At half speed each step adds 0.0625, so two of them take 1.25 to 1.375. The time already
  // played is not rescaled.
  Frames(2);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.375f);
}

TEST_F(AnimatorTest, EventListsSwitchBoolParametersByName) {
  Controller("Graph", kGraph);
  Animator* a = Make("Graph");
  const reflect::Registry& r = reflect::Registry::Global();
  const reflect::TypeInfo* type = r.TypeOf(*a);
  ASSERT_NE(type, nullptr);
  // Takes the route of an event list, which knows the operation and its argument as text: find the
  // operation in the type's reflection data, then invoke it with a string value. The ASSERT leaves
  // the lambda and not the test, so the checks after a failed call still run.
  const auto call = [&](const char* operation, const char* parameter) {
    const reflect::OperationRef op = r.FindOperation(*type, operation);
    ASSERT_TRUE(op) << operation;
    op.operation->invoke(a, reflect::Value(std::string(parameter)));
  };
  Frames(1);
  call("SetBoolTrue", "Moving");
  Frames(1);
  EXPECT_TRUE(a->GetBool("Moving"));
  EXPECT_EQ(Current(*a, kStates), "Walk");
  call("SetBoolFalse", "Moving");
  // The parameter changes at once, before any frame. It is the transition it allows that needs a
  // pass.
  EXPECT_FALSE(a->GetBool("Moving"));
  call("SetBoolTrue", "Flying");  // no such parameter: logged once, nothing else
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
}

TEST_F(AnimatorTest, TransitionsFollowConditionsAndExitTimes) {
  Controller("Graph", kGraph);
  Animator* a = Make("Graph");
  Frames(1);
  a->SetBool("Moving", true);
  Frames(1);
  EXPECT_EQ(Current(*a, kStates), "Walk");
  EXPECT_TRUE(a->IsInTransition(0));
  // The 0.25 s fade began at 0 in the previous frame, so two steps of 0.125 complete it.
  Frames(2);
  EXPECT_FALSE(a->IsInTransition(0));
  a->SetBool("Moving", false);
  Frames(1);
  EXPECT_EQ(Current(*a, kStates), "Idle");

  // A non-looping state leaves when its exit time is reached.
  a->Play("Punch");
  Frames(1 + 5);  // entered at 0, then 0.625
  EXPECT_EQ(Current(*a, kStates), "Punch");
  Frames(1);  // reaches 0.75
  EXPECT_EQ(Current(*a, kStates), "Idle");

  // Past its exit time a non-looping state still leaves as soon as the condition holds.
  a->SetInteger("Mode", 2);
  Frames(1);
  EXPECT_EQ(Current(*a, kStates), "Kick");
  // Mode must stop being 2 while Kick plays, or Idle would send the animator straight back to Kick
  // after the return tested below.
  a->SetInteger("Mode", 0);
  // Twelve steps bring Kick to 1.5, well beyond its exit time of 0.5. It stays because Moving is
  // still false: an exit time with a condition needs both.
  Frames(12);
  EXPECT_EQ(Current(*a, kStates), "Kick");
  a->SetBool("Moving", true);
  Frames(1);
  EXPECT_EQ(Current(*a, kStates), "Idle");
  // Idle leaves for Walk while Moving is true, so the flag is cleared before the frames that let
  // things settle.
  a->SetBool("Moving", false);
  Frames(3);

  // A looping state passes its exit time once per loop and may only leave then.
  a->Play("Loop");
  Frames(1 + 5);  // 0.625
  // The condition becomes true at 0.625, just after this loop's exit point at 0.5. The next one is
  // at 1.5, so the state must still be there at 1.375.
  a->SetBool("Moving", true);
  Frames(6);  // 1.375
  EXPECT_EQ(Current(*a, kStates), "Loop");
  Frames(1);  // 1.5
  EXPECT_EQ(Current(*a, kStates), "Idle");
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatTestsIt) {
  Controller("Graph", kGraph);
  Animator* a = Make("Graph");
  Frames(1);
  a->SetTrigger("Go");
  Frames(1);
  EXPECT_EQ(Current(*a, kStates), "Punch");
  // A trigger reads like a bool: true while it waits, false once a transition has used it up.
  EXPECT_FALSE(a->GetBool("Go"));
  Frames(6);
  EXPECT_EQ(Current(*a, kStates), "Idle");
  // Had the trigger survived, Idle and Punch would alternate: Punch entered on frames 1, 8 and 15,
  // and left on 7 and 14. Frame 16 would then find Punch, so this count does show the difference.
  Frames(16);
  EXPECT_EQ(Current(*a, kStates), "Idle");

  // Set where nothing tests it, a trigger waits for a state that does.
  a->SetBool("Moving", true);
  Frames(1);
  // Walk has no transition on Go, so the trigger stays set through these frames. Once Moving
  // drops, one frame reaches Idle and the following one spends the trigger on Punch.
  a->SetTrigger("Go");
  Frames(4);
  EXPECT_EQ(Current(*a, kStates), "Walk");
  EXPECT_TRUE(a->GetBool("Go"));
  a->SetBool("Moving", false);
  Frames(1);
  EXPECT_EQ(Current(*a, kStates), "Idle");
  Frames(1);
  EXPECT_EQ(Current(*a, kStates), "Punch");

  a->Play("Idle");
  a->SetTrigger("Go");
  // Set and reset fall between two passes, so no transition gets to see the trigger.
  a->ResetTrigger("Go");
  Frames(3);
  EXPECT_EQ(Current(*a, kStates), "Idle");
}

TEST_F(AnimatorTest, CrossFadeTakesItsDurationAndIsNotRestartedByTheSameRequest) {
  Controller("Graph", kGraph);
  Animator* a = Make("Graph", 1);
  Transform* arm = a->GetBoneTransform(HumanBodyBones::LeftUpperArm);
  Frames(1);
  a->CrossFadeInFixedTime("Up", 0.5f);
  Frames(1);
  EXPECT_EQ(Current(*a, kStates), "Up");
  EXPECT_TRUE(a->IsInTransition(0));
  // The frame that takes up the request starts the fade at weight 0, so the new state is already
  // current while the pose is still fully the old one.
  EXPECT_NEAR(AngleFromRest(arm), 0, 0.01f);
  Frames(2);
  // Two steps are 0.25 s of a 0.5 s fade: half of 90 degrees.
  EXPECT_NEAR(AngleFromRest(arm), 45, 0.01f);
  a->CrossFadeInFixedTime("Up", 0.5f);  // already fading there: ignored
  Frames(1);
  EXPECT_TRUE(a->IsInTransition(0));
  Frames(1);
  EXPECT_FALSE(a->IsInTransition(0));
  // Up has run 0.5 s since the first request. Had the second one restarted the state, its time
  // would be 0.125 here and the fade would still be going.
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  EXPECT_NEAR(AngleFromRest(arm), 90, 0.01f);

  // A share of the current state's length: a quarter of the 2 s state is half a second.
  a->Play("Long");
  Frames(1);
  a->CrossFade("Idle", 0.25f);
  // The first of these frames starts the fade at 0, so four frames cover 0.375 s of the 0.5 s and
  // the fifth ends it.
  Frames(4);
  EXPECT_TRUE(a->IsInTransition(0));
  Frames(1);
  EXPECT_FALSE(a->IsInTransition(0));

  // A name that is no state leaves the animator where it is, and says so once.
  a->CrossFadeInFixedTime("Nope", 0.1f);
  a->Play("Nope");
  Frames(2);
  EXPECT_EQ(Current(*a, kStates), "Idle");
  // Both requests for "Nope" together account for this one warning.
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
}

// There are no transitions, so state changes come from the tests' own calls alone. The clip is 1 s
// long, which makes each recorded normalised time also a time in seconds.
constexpr const char* kRecorded = R"({
  "layers": [ { "default": "A", "states": [
    { "name": "A", "clip": "anim:ArmDown", "behaviours": [ { "type": "test::Recorder", "label": "A" } ] },
    { "name": "B", "clip": "anim:ArmDown", "behaviours": [ { "type": "test::Recorder", "label": "B" } ] },
    { "name": "C", "clip": "anim:ArmDown", "behaviours": [ { "type": "test::Recorder", "label": "C" } ] } ] } ] })";

TEST_F(AnimatorTest, AnyStateAndInterruptingTransitions) {
  // The ways out of A differ in interruption: the fade to B lets A's other transitions cut in, the
  // one to C does not. Dead is reached just through the any-state entry, and has no way out.
  Controller("Cuts", R"({
    "parameters": [ { "name": "Go", "type": "bool" }, { "name": "Cut", "type": "bool" }, { "name": "isdead", "type": "bool" } ],
    "layers": [ { "default": "A", "states": [
      { "name": "A", "clip": "anim:ArmDown", "transitions": [
          { "to": "B", "when": [ ["Go", true] ], "duration": 0.5, "interruption": "source" },
          { "to": "C", "when": [ ["Cut", true] ], "duration": 0.5 } ] },
      { "name": "B", "clip": "anim:ArmDown", "transitions": [ { "to": "A", "when": [ ["Go", false] ], "duration": 0.5 } ] },
      { "name": "C", "clip": "anim:ArmDown", "transitions": [ { "to": "A", "when": [ ["Cut", false] ], "duration": 0 } ] },
      { "name": "Dead", "clip": "anim:Punch" } ],
    "anyState": [ { "to": "Dead", "when": [ ["isdead", true] ], "duration": 0.25 } ] } ] })");
  const std::initializer_list<const char*> names = {"A", "B", "C", "Dead"};
  Animator* a = Make("Cuts");
  Frames(1);
  // A fade that lets its source's transitions cut in: A's way to C takes over half-way to B.
  a->SetBool("Go", true);
  Frames(2);
  EXPECT_EQ(Current(*a, names), "B");
  a->SetBool("Cut", true);
  Frames(1);
  EXPECT_EQ(Current(*a, names), "C");
  a->SetBool("Cut", false);
  // Go is cleared along with Cut so that A, once reached again, does not leave for B at once.
  a->SetBool("Go", false);
  Frames(3);
  EXPECT_EQ(Current(*a, names), "C");  // its own fade cannot be cut: C waits for it to end
  // This fourth step completes the 0.5 s fade, and C's transition with duration 0 is taken in that
  // same pass.
  Frames(1);
  EXPECT_EQ(Current(*a, names), "A");
  // Only the source may cut in: B's own way back waits for the fade to end.
  a->SetBool("Go", true);
  Frames(1);
  a->SetBool("Go", false);
  // The fade to B is at 0.25 of 0.5 s. B's condition for going back already holds, but it is not
  // looked at until the fade is over.
  Frames(2);
  EXPECT_EQ(Current(*a, names), "B");
  EXPECT_TRUE(a->IsInTransition(0));
  Frames(3);
  EXPECT_EQ(Current(*a, names), "A");

  // From whatever plays, and never into itself again.
  a->SetBool("isdead", true);
  // The fade from B back to A is still running here, and it allows no interruption. The any-state
  // transition cuts in all the same.
  Frames(1);
  EXPECT_EQ(Current(*a, names), "Dead");
  Frames(4);
  EXPECT_EQ(Current(*a, names), "Dead");
  EXPECT_FALSE(a->IsInTransition(0));
  // isdead stays true throughout, so entering Dead again would have reset this time. Four
  // uninterrupted steps after entry give 0.5, and the 0.25 s fade is long over.
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, UnscaledAnimatorsPlayWhileTheGameIsPaused) {
  Controller("Graph", kGraph);
  Animator* scaled = Make("Graph");
  Animator* unscaled = Make("Graph");
  unscaled->updateMode = AnimatorUpdateMode::UnscaledTime;
  Frames(1);
  Time::SetTimeScale(0);
  Frames(4);
  EXPECT_EQ(scaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  EXPECT_EQ(unscaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  // The scale is set through a static function and not on this test's runtime, so it is put back
  // for whatever runs next.
  Time::SetTimeScale(1);
}

TEST_F(AnimatorTest, StateBehavioursGetEnterUpdateMoveAndExitInOrder) {
  Controller("Recorded", kRecorded);
  Animator* a = Make("Recorded");
  Frames(2);
  a->CrossFadeInFixedTime("B", 0.25f);
  Frames(3);
  // The order within a pass is enter or exit first, then the updates, then the moves, source
  // before target. A state gets no update in the pass that enters it, and a state faded out gets
  // its exit in place of update and move, with its time still advanced by that last step.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "A enter 0.000", "A move 0.000",                                      // first pass
                       "A update 0.125", "A move 0.125",                                     //
                       "B enter 0.000", "A update 0.250", "A move 0.250", "B move 0.000",    // fade starts
                       "A update 0.375", "B update 0.125", "A move 0.375", "B move 0.125",  //
                       "A exit 0.500", "B update 0.250", "B move 0.250"}));                 // fade ends
  calls.clear();

  // A fade cut by another: every state faded out exits when the last fade ends.
  a->CrossFadeInFixedTime("C", 0.25f);
  Frames(1);
  a->CrossFadeInFixedTime("A", 0.25f);
  Frames(3);
  std::vector<std::string> exits;
  for (const std::string& c : calls)
    if (c.find(" exit ") != std::string::npos) exits.push_back(c);
  // B was at 0.250 when the fade to C began and plays on for four more steps, to 0.750; C entered
  // at 0 and gets three, to 0.375. Both are held until the fade to A completes, and they exit in
  // the order they were entered.
  EXPECT_EQ(exits, (std::vector<std::string>{"B exit 0.750", "C exit 0.375"}));
  EXPECT_EQ(calls.back(), "A move 0.250");
  calls.clear();

  // Play switches in the same pass.
  a->Play("B");
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A exit 0.375", "B enter 0.000", "B move 0.000"}));
}

TEST_F(AnimatorTest, EveryAnimatorHasItsOwnStateBehaviours) {
  Controller("Recorded", kRecorded);
  Animator* first = Make("Recorded");
  Animator* second = Make("Recorded");
  // The instances exist as soon as the controller is set, before the first frame. Of the three
  // recorders in the controller this returns the one of state A, as the label check shows.
  Recorder* mine = first->GetBehaviour<Recorder>();
  Recorder* theirs = second->GetBehaviour<Recorder>();
  ASSERT_TRUE(mine && theirs);
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(mine->label, "A");
  mine->label = "Mine";
  Frames(1);
  // Animators play one after the other, each with its own instances.
  EXPECT_EQ(calls, (std::vector<std::string>{"Mine enter 0.000", "Mine move 0.000", "A enter 0.000", "A move 0.000"}));
}

TEST_F(AnimatorTest, DampedFloatApproachesItsTargetExponentially) {
  Controller("Graph", kGraph);
  Animator* a = Make("Graph");
  float previous = 0;
  for (int i = 1; i <= 50; ++i) {
    // The step is passed in, so no frame is needed: the call itself moves the value. With a
    // damping time of 0.1 and steps of 0.02, the gap left after i calls is exp(-0.2 * i).
    a->SetFloat("Speed", 1, 0.1f, 0.02f);
    const float v = a->GetFloat("Speed");
    EXPECT_GT(v, previous);
    EXPECT_LE(v, 1.0f);
    if (i == 5) {
      EXPECT_NEAR(v, 1 - std::exp(-1.0f), 1e-5f);  // 0.1 s: the damping time
    }
    previous = v;
  }
  // Fifty calls are 1 s, or ten damping times, which leaves a gap of about 0.00005.
  EXPECT_GT(previous, 0.9999f);
  // A damping time of 0 must jump to the target instead of dividing by it.
  a->SetFloat("Speed", -2, 0, 0.02f);
  EXPECT_EQ(a->GetFloat("Speed"), -2.0f);
  a->SetFloat("Nope", 1);
  a->SetFloat("Nope", 2);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
}

TEST_F(AnimatorTest, ControllerSetToNoneAndBackStartsAfresh) {
  Controller("Recorded", kRecorded);
  Controller("Graph", kGraph);
  Animator* a = Make("Recorded", 1);
  Frames(2);
  a->CrossFadeInFixedTime("B", 0.5f);
  Frames(1);
  // Kept so that the very same controller can be set again below, which shows that no playing
  // state is stored in it.
  const auto saved = a->GetController();
  calls.clear();
  a->SetController(nullptr);
  EXPECT_EQ(a->LayerCount(), 0);
  Frames(1);
  // Removing the controller in the middle of a fade exits both states, at the times they had
  // reached: nothing advances without a controller.
  EXPECT_EQ(calls, (std::vector<std::string>{"A exit 0.250", "B exit 0.000"}));
  calls.clear();
  Frames(3);
  EXPECT_TRUE(calls.empty());
  // Asking for a layer that no longer exists is allowed and gives an info that does not answer to
  // B.
  EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
  a->SetController(saved);
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A enter 0.000", "A move 0.000"}));

  // Parameters start from their defaults again.
  a->SetController(Load("Graph"));
  a->SetBool("Moving", true);
  a->SetController(nullptr);
  EXPECT_FALSE(a->GetBool("Moving"));
  a->SetController(Load("Graph"));
  EXPECT_FALSE(a->GetBool("Moving"));
  // Reading a parameter while no controller is set gives false without counting as an unknown
  // name, so nothing is logged.
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
}

constexpr const char* kWalker = R"({ "layers": [ { "states": [ { "name": "Walk", "clip": "anim:Walk" } ] } ] })";

TEST_F(AnimatorTest, RootMotionMovesTheObjectAlongItsFacingAtTheRigsScale) {
  Controller("Walker", kWalker);
  // The cases vary one thing at a time from the first: half the hip height halves the distance,
  // and switching applyRootMotion off leaves the object in place.
  struct Case {
    float hips;
    bool apply;
    float expected;  // distance after 1 s
  } cases[] = {{1, true, 1}, {0.5f, true, 0.5f}, {1, false, 0}};
  for (const Case& c : cases) {
    Animator* a = Make("Walker", c.hips);
    a->applyRootMotion = c.apply;
    // The clip moves along z; a quarter turn about y makes that the world's x, so travel along x
    // shows that the motion follows the object's facing.
    a->GetTransform()->SetEulerAngles({0, 90, 0});
    Frames(9);  // entered, then eight steps
    const Vec3 p = a->GetTransform()->GetPosition();
    EXPECT_NEAR(p.x, c.expected, 1e-4f) << "hips " << c.hips;
    EXPECT_NEAR(p.z, 0, 1e-4f);
    // The delta is reported even when applyRootMotion is false, so a script can still read it:
    // 0.125 per step times the rig's scale.
    EXPECT_NEAR(a->GetDeltaPosition().x, 0.125f * c.hips, 1e-5f);
    Destroy(a->GetGameObject());
    Frames(1);
  }
}

TEST_F(AnimatorTest, OnAnimatorMoveTakesTheMotionOver) {
  Controller("Walker", kWalker);
  Animator* a = Make("Walker", 1);
  a->applyRootMotion = true;
  auto* mover = a->GetGameObject()->AddComponent<Mover>();
  a->GetGameObject()->AddComponent<Receiver>();  // has no OnAnimatorMove of its own
  Frames(9);
  // The pass that enters the state also calls it, with no motion yet: nine calls, of which eight
  // carry 0.125 each and add up to 1.
  EXPECT_EQ(mover->calls, 9);
  EXPECT_NEAR(mover->total.z, 1, 1e-4f);
  EXPECT_EQ(a->GetTransform()->GetPosition(), Vec3(0));
}

TEST_F(AnimatorTest, RootMotionDrivesARigidbody) {
  Controller("Walker", kWalker);
  PhysicsSystem::Install(*rt);
  Animator* kinematic = Make("Walker", 1);
  kinematic->applyRootMotion = true;
  auto* body = kinematic->GetGameObject()->AddComponent<Rigidbody>();
  body->isKinematic = true;
  Animator* dynamic = Make("Walker", 1);
  dynamic->applyRootMotion = true;
  dynamic->GetTransform()->SetPosition({5, 0, 0});
  auto* falling = dynamic->GetGameObject()->AddComponent<Rigidbody>();
  Frames(9);
  // The body travels in the fixed steps after the pass that moved it: one frame behind.
  EXPECT_NEAR(kinematic->GetTransform()->GetPosition().z, 0.875f, 1e-3f);
  // A dynamic body gets the motion as a velocity: 0.125 units in a 0.125 s step is 1 per second.
  EXPECT_NEAR(falling->GetVelocity().z, 1, 1e-3f);
  EXPECT_LT(falling->GetVelocity().y, -1);  // still falls: the motion only sets the travel over ground
  EXPECT_NEAR(dynamic->GetTransform()->GetPosition().z, 0.875f, 0.03f);
}

TEST_F(AnimatorTest, AnimationEventsFireOncePerPassOfTheirClip) {
  Clip("Beat", R"({ "length": 1, "loop": true, "events": [
      { "time": 0.5, "function": "Hit", "string": "a" }, { "time": 0, "function": "Count" },
      { "time": 0.25, "function": "Missing" } ] })");
  Clip("Once", R"({ "length": 1, "events": [ { "time": 0.5, "function": "Level", "int": 7 } ] })");
  Controller("Beats", R"({ "layers": [ { "states": [ { "name": "Beat", "clip": "anim:Beat" },
                                                  { "name": "Once", "clip": "anim:Once" } ] } ] })");
  Animator* a = Make("Beats");
  auto* r = a->GetGameObject()->AddComponent<Receiver>();
  Frames(24);  // entered at 0, then up to 2.875
  // Events follow the clip's time and not their place in the JSON, where Hit is listed before
  // Count. The playback covers 0 to 2.875, so time 0 is met at 0, 1 and 2, and 0.5 at 0.5, 1.5 and
  // 2.5. The event at 0 fires in the entering pass too.
  EXPECT_EQ(r->got, (std::vector<std::string>{"Count", "Hit a", "Count", "Hit a", "Count", "Hit a"}));
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);  // "Missing" has no receiver, said once
  r->got.clear();
  a->Play("Once");
  Frames(24);
  // The frames go on for nearly two seconds past the end of the clip, and a clip that does not
  // loop must not fire again.
  EXPECT_EQ(r->got, (std::vector<std::string>{"Level 7"}));
}

TEST_F(AnimatorTest, AnimationEventsAlsoReachReceiversOnOtherObjectsWhileTheyAreOn) {
  Clip("Beat", R"({ "length": 1, "loop": true, "events": [ { "time": 0.5, "function": "Hit", "string": "a" } ] })");
  Controller("Beats", R"({ "layers": [ { "states": [ { "name": "Beat", "clip": "anim:Beat" } ] } ] })");
  Animator* a = Make("Beats");
  auto* own = a->GetGameObject()->AddComponent<Receiver>();
  auto* game = GameObject::Create("MiniGame")->AddComponent<Receiver>();
  auto* gone = GameObject::Create("Gone")->AddComponent<Receiver>();
  a->AddEventReceiver(*game);
  a->AddEventReceiver(*game);  // once only
  a->AddEventReceiver(*own);   // already one of the animator's own
  a->AddEventReceiver(*gone);
  // Destroyed while still registered: the animator has to skip a receiver that is gone when the
  // event at 0.5 comes up.
  Destroy(gone->GetGameObject());
  Frames(8);  // one pass
  EXPECT_EQ(own->got, (std::vector<std::string>{"Hit a"}));
  EXPECT_EQ(game->got, (std::vector<std::string>{"Hit a"}));

  game->SetEnabled(false);
  Frames(8);
  // Switched on again before it is removed, so that its silence in the third pass is due to the
  // removal and not to being disabled.
  game->SetEnabled(true);
  a->RemoveEventReceiver(*game);
  Frames(8);
  EXPECT_EQ(game->got, (std::vector<std::string>{"Hit a"}));
  EXPECT_EQ(own->got.size(), 3u);
  // While game is off or removed, the animator's own receiver still takes each event, so none is
  // reported as unreceived.
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
}

TEST_F(AnimatorTest, BonesAreFoundByNameAndACarriedCharacterKeepsItsOwn) {
  Controller("Graph", kGraph);
  GameObject* hero = GameObject::Create("Hero");
  GameObject* model = GameObject::Create("Model");
  model->GetTransform()->SetParent(hero->GetTransform(), false);
  model->AddComponent<Animator>();  // an animator above the hips belongs to the same character
  animtest::BuildRig(model, 1);
  auto* a = hero->AddComponent<Animator>();
  GameObject* girl = GameObject::Create("Girl");
  animtest::BuildRig(girl, 0.8f);
  // Just the carried girl has a jaw. If the hero's search went down into her skeleton, the hero
  // would find this bone instead of null.
  Transform* jaw = animtest::Bone(girl->GetTransform()->Find("Hips/Spine/Chest/Neck/Head"), "Jaw", {0, 0, 0.05f});
  auto* carried = girl->AddComponent<Animator>();
  girl->GetTransform()->SetParent(a->GetBoneTransform(HumanBodyBones::RightHand), false);
  // The girl was hung on the hand after this animator was created, so the bones are looked up
  // again with her in the hierarchy.
  a->Rebind();

  ASSERT_NE(a->GetBoneTransform(HumanBodyBones::Head), nullptr);
  EXPECT_TRUE(a->GetBoneTransform(HumanBodyBones::Head)->IsChildOf(*model->GetTransform()));
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LeftIndexIntermediate)->GetName(), "LeftIndexIntermediate");
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::UpperChest), nullptr);
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Jaw), nullptr);
  EXPECT_EQ(carried->GetBoneTransform(HumanBodyBones::Jaw), jaw);
  EXPECT_TRUE(a->IsHuman());
  EXPECT_NEAR(a->GetHumanScale(), 1, 1e-5f);
  EXPECT_NEAR(carried->GetHumanScale(), 0.8f, 1e-5f);
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LastBone), nullptr);
}

TEST_F(AnimatorTest, TheRestPoseIsTheShapeTheBodyHasWhenItStartsWhoeverAnimatesItLater) {
  Controller("Up", R"({ "layers": [ { "states": [ { "name": "Up", "clip": "anim:ArmUp" } ] } ] })");
  GameObject* hero = GameObject::Create("Hero");
  GameObject* model = GameObject::Create("Model");
  model->GetTransform()->SetParent(hero->GetTransform(), false);
  auto* body = model->AddComponent<Animator>();  // played by a timeline, never by a controller
  animtest::BuildRig(model, 1);
  auto* a = hero->AddComponent<Animator>();
  a->SetController(Load("Up"));
  // Shaped after creation, before the first frame (a character's look does this).
  Transform* spine = hero->GetTransform()->Find("Model/Hips/Spine");
  // No track of ArmUp touches the spine, so it shows the rest pose directly: it would snap back to
  // 0 if that pose had been taken at creation.
  spine->SetLocalRotation(math::Euler({0, 0, 20}));
  Frames(2);
  EXPECT_NEAR(math::Angle(spine->GetLocalRotation(), math::Euler({0, 0, 20})), 0, 0.01f) << "the shape is the rest pose";
  Transform* arm = a->GetBoneTransform(HumanBodyBones::LeftUpperArm);
  EXPECT_NEAR(AngleFromRest(arm), 90, 0.01f);
  a->controller = {};
  // WriteClipPose writes the bones immediately, without a frame. The last number of each entry is
  // the clip's share of the pose: 1 here, and 0.5 below for half of ArmUp's 90 degrees.
  body->WriteClipPose({{Assets::Current().Get<AnimationClip>("ArmDown"), 0, 1}});
  EXPECT_NEAR(AngleFromRest(arm), 0, 0.01f) << "a later player starts from the rest pose, not the controller's";
  body->WriteClipPose({{Assets::Current().Get<AnimationClip>("ArmUp"), 0, 0.5f}});
  EXPECT_NEAR(AngleFromRest(arm), 45, 0.5f) << "half of a clip, half of the pose the arm has";
}

TEST_F(AnimatorTest, OverrideLayerMovesOnlyItsMaskedBonesByItsWeight) {
  Clip("Wave", R"({ "length": 1, "loop": true, "tracks": [
      { "bone": "LeftUpperArm", "times": [0], "rotation": [[0, 0, -90]] },
      { "bone": "LeftUpperLeg", "times": [0], "rotation": [[-30, 0, 0]] } ] })");
  // The Action layer starts in a state without a clip, so it adds nothing until Wave is asked for.
  // Wave also turns a leg, which the mask leaves out, so the leg staying at 0 shows that the mask
  // works.
  Controller("Layered", R"({ "layers": [
      { "name": "Base", "states": [ { "name": "Stand", "clip": "anim:ArmDown" } ] },
      { "name": "Action", "default": "None", "mask": ["LeftUpperArm"],
        "states": [ { "name": "None" }, { "name": "Wave", "clip": "anim:Wave" } ] } ] })");
  Animator* a = Make("Layered", 1);
  Transform* arm = a->GetBoneTransform(HumanBodyBones::LeftUpperArm);
  Transform* leg = a->GetBoneTransform(HumanBodyBones::LeftUpperLeg);
  a->CrossFadeInFixedTime("Wave", 0);  // found in the action layer
  Frames(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Wave"));
  EXPECT_NEAR(AngleFromRest(arm), 90, 0.01f);
  EXPECT_NEAR(AngleFromRest(leg), 0, 0.01f);
  a->SetLayerWeight(1, 0.5f);
  Frames(1);
  EXPECT_NEAR(AngleFromRest(arm), 45, 0.01f);
  a->CrossFadeInFixedTime("None", 0.25f);
  Frames(2);
  // Layer weight and fade multiply: the fade is half over after 0.125 of 0.25 s, so 90 * 0.5 * 0.5
  // = 22.5.
  EXPECT_NEAR(AngleFromRest(arm), 22.5f, 0.01f);
  Frames(1);
  EXPECT_NEAR(AngleFromRest(arm), 0, 0.01f);
}

TEST_F(AnimatorTest, BlendByAFloatMixesNeighbouringMotionsInStep) {
  Controller("Blend", R"({ "parameters": [ { "name": "Speed", "type": "float" } ],
      "layers": [ { "states": [ { "name": "Move", "blend": { "parameter": "Speed", "motions": [
        { "clip": "anim:ArmDown", "threshold": 0 }, { "clip": "anim:SlowArmUp", "threshold": 1 } ] } } ] } ] })");
  Animator* a = Make("Blend", 1);
  Transform* arm = a->GetBoneTransform(HumanBodyBones::LeftUpperArm);
  a->SetFloat("Speed", 0.5f);
  // Eight steps after entry are 1 s, half of the blended 2 s pass, and Speed 0.5 lies midway
  // between the thresholds 0 and 1.
  Frames(9);
  EXPECT_NEAR(AngleFromRest(arm), 45, 0.01f);
  // Half of a 1 s and half of a 3 s clip: a pass of 2 s.
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 2);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  // Beyond the last threshold the value is clamped: the arm takes the last motion's full 90
  // degrees and is not extrapolated.
  a->SetFloat("Speed", 4);
  Frames(1);
  EXPECT_NEAR(AngleFromRest(arm), 90, 0.01f);
}

}  // namespace
}  // namespace engine
