/*
 * Runs tweens frame by frame and compares the values they produce with hand-worked numbers. Easing
 * curves are checked as plain functions; the rest goes through a fixture that owns a runtime. The
 * component tests build entries with Entry, put them on a live object with Make, and step time
 * with Run, which samples a probe after each frame so that a whole motion can be compared as a
 * list. The value tests use the same fixture but start tweens from code with getter and setter
 * functions. Time scale and target hooks are set through static calls, so the fixture puts them
 * back after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/TweenTypes.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/ObjectJson.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::TweenAnimation;
using engine::TweenEntry;
using engine::TweenKind;
using engine::TweenValue;
using engine::Vec3;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::Pointwise;

// A quarter second is exact in binary, so four frames add up to exactly one second. A linear
// one-second tween from 0 to 10 therefore reads 2.5, 5, 7.5, 10, with the end reached on the
// fourth frame.
constexpr float kFrame = 0.25f;

// ---- Eases ----------------------------------------------------------------------------------------------

struct EaseCase {
  // One sample of a curve. The progress may lie outside 0 to 1, which is how the clamping is
  // tested.
  Ease ease;
  float t;
  float expected;
};

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndFollowTheirFormulas) {
  // Walks the enumerators by number from Linear to InOutBounce, so an ease declared outside that
  // range is not covered by this loop.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_NEAR(engine::EvaluateEase(static_cast<Ease>(e), 0), 0, 1e-5) << "ease " << e;
    EXPECT_NEAR(engine::EvaluateEase(static_cast<Ease>(e), 1), 1, 1e-5) << "ease " << e;
  }
  // Most values can be worked by hand. InOutCubic at 0.75 is 1 - 0.5^3 / 2 = 0.9375, InExpo at 0.5
  // is 2^-5 = 0.03125, and 1 / 2.75 is the point where OutBounce first touches 1. InBack mirrors
  // OutBack, so their values at 0.5 add up to 1.
  const EaseCase cases[] = {
      {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.75f, 0.9375f},  {Ease::InSine, 0.5f, 1 - std::cos(0.7853982f)},
      {Ease::OutSine, 0.5f, std::sin(0.7853982f)}, {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::OutBounce, 1 / 2.75f, 1.0f},  {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::Linear, 1.5f, 1.0f},          {Ease::InQuad, -1.0f, 0.0f},  // progress is clamped first
  };
  for (const EaseCase& c : cases)
    EXPECT_NEAR(engine::EvaluateEase(c.ease, c.t), c.expected, 1e-5) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(EaseTest, OutElasticOvershootsBeforeSettling) {
  float highest = 0;
  for (int i = 0; i <= 100; ++i) highest = std::max(highest, engine::EvaluateEase(Ease::OutElastic, i / 100.0f));
  EXPECT_GT(highest, 1.01f);
}

// ---- Component tweens -----------------------------------------------------------------------------------

/// Calls a function in Update, to start tweens in the middle of a frame.
class Caller : public engine::Behaviour {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    // Calling an empty std::function throws, so frames in which nothing is to be started have to
    // skip the call.
    if (onUpdate) onUpdate();
  }
};

// Builds an entry with a linear ease, so that values grow in proportion to time and can be worked
// out in the head. Other fields keep their defaults; tests that don't want the tween to start by
// itself have to clear autoPlay.
TweenEntry Entry(std::string id, TweenKind kind, TweenValue end, float duration = 1) {
  TweenEntry e;
  e.id = std::move(id);
  e.kind = kind;
  e.endValue = end;
  e.duration = duration;
  e.ease = Ease::Linear;
  return e;
}

// Holds the runtime, the log capture and the helpers that the component and value tests share. The
// runtime is a member, so it exists before SetUp runs and outlasts TearDown. It is also the one
// that BuildObjects finds through Runtime::Current().
class TweenAnimationTest : public ::testing::Test {
 protected:
  // Some tests provoke error messages on purpose, so the echo is turned off and messages are read
  // from the capture instead. The types have to be registered because one test loads a
  // TweenAnimation from JSON by its type name.
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    engine::reflect::RegisterCoreTypes(engine::reflect::Registry::Global());
    engine::RegisterTweenTypes(engine::reflect::Registry::Global());
  }
  // Without this, a test that ends with a time scale of 0 or with its own hooks installed would
  // pass that state on to the next one.
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    engine::TweenTargets::Install({});
  }

  /// A live object at `position` whose TweenAnimation holds `entries` when it wakes.
  TweenAnimation* Make(const std::string& name, std::vector<TweenEntry> entries, Vec3 position = Vec3(0)) {
    // The object is staged first and goes live last, so position and entries are in place when the
    // component wakes. An autoplay tween can then take its start from the given position.
    GameObject* go = m_rt.CreateStaged(name, nullptr);
    go->GetTransform()->SetLocalPosition(position);
    auto* anim = go->AddComponent<TweenAnimation>();
    anim->tweens = std::move(entries);
    m_rt.GoLive({go});
    return anim;
  }

  /// Runs `frames` frames, recording `probe` after each.
  std::vector<float> Run(int frames, const std::function<float()>& probe) {
    std::vector<float> out;
    // The probe is read after the frame, so the value before the first frame is not in the list: a
    // move from 0 to 10 begins with 2.5, not 0.
    for (int i = 0; i < frames; ++i) {
      m_rt.Frame(kFrame);
      out.push_back(probe());
    }
    return out;
  }

  static float X(TweenAnimation* a) { return a->GetTransform()->GetLocalPosition().x; }

  engine::Runtime m_rt;
  engine::LogCapture m_log;
};

// The start is the object's x of 2, not 0, so the distance is 4 and each frame adds 1. The end is
// reached on frame 4; the two further frames show that the value holds and that the callback does
// not come again.
TEST_F(TweenAnimationTest, AutoPlayMovesFromTheCurrentValueAndCompletesOnTheFrameTheTimeIsReached) {
  TweenEntry open = Entry("Open", TweenKind::Move, TweenValue::Of(Vec3(6, 0, 0)));
  std::vector<std::uint64_t> completedAt;
  // Storing frame numbers checks both when and how often the callback came. The listener is added
  // before Make because the component gets its own copy of the entry.
  open.onComplete.AddListener([&] { completedAt.push_back(engine::Time::FrameCount()); });
  TweenAnimation* a = Make("Panel", {open}, Vec3(2, 0, 0));

  EXPECT_THAT(Run(6, [&] { return X(a); }), Pointwise(FloatNear(1e-4f), {3.f, 4.f, 5.f, 6.f, 6.f, 6.f}));
  EXPECT_THAT(completedAt, ElementsAre(4u));
}

// The restart happens inside Update of frame 2, and x must still be 0 when that frame ends. Frames
// 3 to 6 then give 1 to 4, so completion falls on frame 6. If the starting frame counted, the
// whole row would come one frame early.
TEST_F(TweenAnimationTest, TweensStartedDuringAFrameBeginCountingWithTheNextFrame) {
  TweenEntry open = Entry("Open", TweenKind::Move, TweenValue::Of(Vec3(4, 0, 0)));
  open.autoPlay = false;
  std::vector<std::uint64_t> completedAt;
  open.onComplete.AddListener([&] { completedAt.push_back(engine::Time::FrameCount()); });
  TweenAnimation* a = Make("Panel", {open});
  auto* caller = a->GetGameObject()->AddComponent<Caller>();
  m_rt.Frame(kFrame);  // frame 1: Caller starts
  caller->onUpdate = [&] {
    a->DORestartById("Open");
    caller->onUpdate = nullptr;
  };
  EXPECT_THAT(Run(5, [&] { return X(a); }), Pointwise(FloatNear(1e-4f), {0.f, 1.f, 2.f, 3.f, 4.f}));
  EXPECT_THAT(completedAt, ElementsAre(6u));
}

// After two frames the move stands at 5 of 10 and the scale at 2 of 3. Restarting the move must go
// back to the 0 captured at its first start, not begin from the current 5, while the scale carries
// on and reaches 3 two frames later.
TEST_F(TweenAnimationTest, RestartByIdReplaysFromTheCapturedStartAndLeavesOtherIdsRunning) {
  TweenAnimation* a = Make("Box", {Entry("Open", TweenKind::Move, TweenValue::Of(Vec3(10, 0, 0))),
                                   Entry("Grow", TweenKind::Scale, TweenValue::Of(3.0f))});
  auto scale = [&] { return a->GetTransform()->GetLocalScale().y; };
  // Here Run only lets time pass, so the probe returns a dummy value and the list is dropped.
  Run(2, [] { return 0.f; });
  ASSERT_NEAR(X(a), 5, 1e-4);

  a->DORestartById("Open");
  EXPECT_NEAR(X(a), 0, 1e-4) << "a restart rewinds at once";
  EXPECT_NEAR(scale(), 2, 1e-4);
  EXPECT_THAT(Run(2, [&] { return X(a); }), Pointwise(FloatNear(1e-4f), {2.5f, 5.f}));
  EXPECT_NEAR(scale(), 3, 1e-4) << "the other id ran on to its end";

  a->DORestartById("Open");  // restarting a finished-or-not tween works the same
  // At this point the move is halfway and the scale has finished, so the two calls cover a running
  // and a finished tween. The scale drops back to its own captured start of 1.
  a->DORestartById("Grow");
  EXPECT_NEAR(scale(), 1, 1e-4);
  EXPECT_THAT(Run(4, [&] { return X(a); }), Pointwise(FloatNear(1e-4f), {2.5f, 5.f, 7.5f, 10.f}));
  EXPECT_NEAR(scale(), 3, 1e-4);
}

// The three paused frames must not count as elapsed time: after resuming, the next value is 5, one
// step on from 2.5. Had the time been counted, the tween would jump straight to its end.
TEST_F(TweenAnimationTest, PauseByIdFreezesAndPlayByIdResumesWhereItStopped) {
  TweenAnimation* a = Make("Arrow", {Entry("SP", TweenKind::Move, TweenValue::Of(Vec3(10, 0, 0)))});
  Run(1, [] { return 0.f; });
  a->DOPauseById("SP");
  EXPECT_FALSE(a->IsPlayingById("SP"));
  EXPECT_THAT(Run(3, [&] { return X(a); }), Pointwise(FloatNear(1e-4f), {2.5f, 2.5f, 2.5f}));
  a->DOPlayById("SP");
  EXPECT_THAT(Run(3, [&] { return X(a); }), Pointwise(FloatNear(1e-4f), {5.f, 7.5f, 10.f}));
  a->DOPlayById("SP");  // playing a finished tween does not replay it
  EXPECT_THAT(Run(1, [&] { return X(a); }), Pointwise(FloatNear(1e-4f), {10.f}));
}

// Two frames bring x to 5, so playing backwards needs two frames to reach 0. The remaining frames
// show that it stays there instead of going below the start or turning round.
TEST_F(TweenAnimationTest, PlayBackwardsReturnsToTheStartAndStopsThere) {
  TweenEntry slide = Entry("P2", TweenKind::Move, TweenValue::Of(Vec3(10, 0, 0)));
  int completions = 0;
  slide.onComplete.AddListener([&] { ++completions; });
  TweenAnimation* a = Make("Caption", {slide});
  Run(2, [] { return 0.f; });
  a->DOPlayBackwardsById("P2");
  EXPECT_THAT(Run(4, [&] { return X(a); }), Pointwise(FloatNear(1e-4f), {2.5f, 0.f, 0.f, 0.f}));
  EXPECT_FALSE(a->IsPlayingById("P2"));
  EXPECT_EQ(completions, 0) << "reaching the start is not a completion";

  // The way forward from 0 takes all four frames and now does reach the end, so the count becomes
  // 1. It also leaves the tween finished, which is the state the last step plays back from.
  a->DOPlayForwardById("P2");
  Run(4, [] { return 0.f; });
  EXPECT_EQ(completions, 1);
  a->DOPlayBackwardsById("P2");  // from the end
  EXPECT_THAT(Run(4, [&] { return X(a); }), Pointwise(FloatNear(1e-4f), {7.5f, 5.f, 2.5f, 0.f}));
}

// The delay of 5 seconds is 20 frames and one has run, so the tween is still waiting when it is
// completed. It must take on the end value and call back within the call itself, without another
// frame.
TEST_F(TweenAnimationTest, CompleteByIdJumpsToTheEndAtOnceEvenDuringTheDelay) {
  TweenEntry open = Entry("IsOpen", TweenKind::Scale, TweenValue::Of(Vec3(2, 3, 4)));
  open.delay = 5;
  open.from = TweenValue::Of(0.0f);
  int completions = 0;
  open.onComplete.AddListener([&] { ++completions; });
  TweenEntry spin = Entry("Spin", TweenKind::Move, TweenValue::Of(Vec3(0, 9, 0)));
  // A negative loop count means the tween repeats without end.
  spin.loops = -1;
  TweenAnimation* a = Make("Dialogue", {open, spin});
  Run(1, [] { return 0.f; });

  a->DOCompleteById("IsOpen");
  EXPECT_EQ(a->GetTransform()->GetLocalScale(), Vec3(2, 3, 4));
  EXPECT_EQ(completions, 1);
  a->DOCompleteById("IsOpen");
  EXPECT_EQ(completions, 1) << "completing twice calls back once";

  a->DOCompleteById("Spin");  // endless tweens have no end to jump to
  EXPECT_TRUE(a->IsPlayingById("Spin"));
  Run(8, [] { return 0.f; });
  EXPECT_EQ(a->GetTransform()->GetLocalScale(), Vec3(2, 3, 4)) << "a completed tween stays complete";
}

// The delay takes two frames at 0 and comes once, not before each loop. Three legs of four frames
// follow: up to 10, back to 0, up to 10. An odd number of legs ends at the end value, and frame 15
// shows that it holds there.
TEST_F(TweenAnimationTest, DelayThenYoyoLoopsRunForthAndBack) {
  TweenEntry sight = Entry("Sight", TweenKind::Move, TweenValue::Of(Vec3(10, 0, 0)));
  sight.delay = 0.5f;
  sight.loops = 3;
  sight.loopType = LoopType::Yoyo;
  TweenAnimation* a = Make("Eye", {sight});
  EXPECT_THAT(Run(15, [&] { return X(a); }),
              Pointwise(FloatNear(1e-4f), {0.f, 0.f, 2.5f, 5.f, 7.5f, 10.f, 7.5f, 5.f, 2.5f, 0.f, 2.5f, 5.f, 7.5f, 10.f, 10.f}));

  a->DORestartById("Sight");  // the delay comes back with a restart
  EXPECT_THAT(Run(3, [&] { return X(a); }), Pointwise(FloatNear(1e-4f), {0.f, 0.f, 2.5f}));
}

// Each loop of half a second lasts two frames. On frame 2 the first loop is over and the value
// already shows the start of the second, so 4 is not seen there. Only the last loop comes to rest
// on the end value, on frame 4.
TEST_F(TweenAnimationTest, RestartLoopsJumpBackToTheStart) {
  TweenEntry pulse = Entry("P1", TweenKind::Move, TweenValue::Of(Vec3(4, 0, 0)), 0.5f);
  pulse.loops = 2;
  TweenAnimation* a = Make("Missed", {pulse});
  EXPECT_THAT(Run(5, [&] { return X(a); }), Pointwise(FloatNear(1e-4f), {2.f, 0.f, 2.f, 4.f, 4.f}));
}

TEST_F(TweenAnimationTest, ScaledTweensHoldAtTimeScaleZeroWhileUnscaledOnesGoOn) {
  TweenEntry scaled = Entry("A", TweenKind::Move, TweenValue::Of(Vec3(10, 0, 0)));
  TweenEntry unscaled = Entry("B", TweenKind::LocalMove, TweenValue::Of(Vec3(10, 0, 0)));
  unscaled.ignoreTimeScale = true;
  TweenAnimation* a = Make("A", {scaled});
  TweenAnimation* b = Make("B", {unscaled});
  engine::Time::SetTimeScale(0);
  Run(2, [] { return 0.f; });
  EXPECT_NEAR(X(a), 0, 1e-4);
  EXPECT_NEAR(X(b), 5, 1e-4);
  // A scale other than 1 tells the two clocks apart: the frame counts as 0.3 seconds for the
  // scaled tween, which moves to 3, and as 0.25 for the unscaled one, which goes from 5 to 7.5.
  engine::Time::SetTimeScale(1.2f);
  Run(1, [] { return 0.f; });
  EXPECT_NEAR(X(a), 3, 1e-4);
  EXPECT_NEAR(X(b), 7.5, 1e-4);
}

// Autoplay is off throughout, so any movement must come from the id call. It is made on one
// component yet has to start the sibling's tween too, while the other object, which has an entry
// with the same id, stays at 0.
TEST_F(TweenAnimationTest, ByIdReachesEveryAnimationOnTheObjectAndNoOtherObject) {
  TweenEntry first = Entry("Open", TweenKind::Move, TweenValue::Of(Vec3(10, 0, 0)));
  first.autoPlay = false;
  TweenEntry second = Entry("Open", TweenKind::Scale, TweenValue::Of(2.0f));
  second.autoPlay = false;
  TweenAnimation* a = Make("Hint", {first});
  auto* sibling = a->GetGameObject()->AddComponent<TweenAnimation>();
  // The entry is set after the component was added to an object that is already live, and the id
  // call has to find it all the same.
  sibling->tweens = {second};
  TweenAnimation* other = Make("Other", {first});

  a->DORestartById("Open");
  Run(4, [] { return 0.f; });
  EXPECT_NEAR(X(a), 10, 1e-4);
  EXPECT_NEAR(a->GetTransform()->GetLocalScale().x, 2, 1e-4);
  EXPECT_NEAR(X(other), 0, 1e-4);
}

struct KindCase {
  const char* name;
  TweenKind kind;
  TweenValue end;
  // When set, the end value is added to the start instead of replacing it.
  bool relative;
  std::function<float(engine::Transform&)> read;
  // What `read` must return after two of the four frames.
  float halfway;
};

// The child sits at local y 1 under a parent at y 9, so at world y 10. A local move to 4 is at (1
// + 4) / 2 = 2.5 halfway, a world move at (10 + 4) / 2 = 7, and a relative one runs from 1 to 5
// and is at 3. Turning to 270 degrees goes the short way through -45, while a relative turn covers
// the full 270 and is at 135.
TEST_F(TweenAnimationTest, TransformKindsMoveTheirProperty) {
  const KindCase cases[] = {
      {"local move under a moved parent", TweenKind::LocalMove, TweenValue::Of(Vec3(0, 4, 0)), false,
       [](engine::Transform& t) { return t.GetLocalPosition().y; }, 2.5f},
      {"world move under a moved parent", TweenKind::Move, TweenValue::Of(Vec3(0, 4, 0)), false,
       [](engine::Transform& t) { return t.GetPosition().y; }, 7},
      {"relative move", TweenKind::LocalMove, TweenValue::Of(Vec3(0, 4, 0)), true,
       [](engine::Transform& t) { return t.GetLocalPosition().y; }, 3},
      {"rotate the short way", TweenKind::LocalRotate, TweenValue::Of(Vec3(0, 270, 0)), false,
       [](engine::Transform& t) { return engine::math::DeltaAngle(0, t.GetLocalEulerAngles().y); }, -45},
      {"relative rotate beyond a half turn", TweenKind::LocalRotate, TweenValue::Of(Vec3(0, 270, 0)), true,
       [](engine::Transform& t) { return t.GetLocalEulerAngles().y; }, 135},
      {"uniform scale", TweenKind::Scale, TweenValue::Of(3.0f), false,
       [](engine::Transform& t) { return t.GetLocalScale().z; }, 2},
  };
  for (const KindCase& c : cases) {
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform()->SetPosition(Vec3(0, 9, 0));
    TweenAnimation* a = Make(c.name, {});
    a->GetTransform()->SetParent(parent->GetTransform(), false);
    a->GetTransform()->SetLocalPosition(Vec3(0, 1, 0));
    TweenEntry e = Entry("T", c.kind, c.end);
    e.relative = c.relative;
    // The entry goes in only after the object has its parent and position, because the start value
    // is taken from there when the tween begins.
    a->tweens = {e};
    a->DORestartById("T");
    Run(2, [] { return 0.f; });
    EXPECT_NEAR(c.read(*a->GetTransform()), c.halfway, 1e-3) << c.name;
  }
}

/// Stands in for an interface element with an alpha, reached through the installed hooks.
class FakeGroup : public engine::Behaviour {
 public:
  // Starts at 1, so a fade to 0 reads 0.75, 0.5, 0.25, 0 over four frames.
  float alpha = 1;
};

// The first half runs with no hooks and expects a message naming the component's object, the
// tween, its kind and the object searched. The second half installs hooks and expects the same
// kind of entry to work.
TEST_F(TweenAnimationTest, FadeReachesItsTargetThroughTheInstalledHooksOnly) {
  TweenEntry fade = Entry("Open", TweenKind::Fade, TweenValue::Of(0.0f));
  TweenAnimation* a = Make("NoHooks", {fade});
  Run(1, [] { return 0.f; });
  EXPECT_TRUE(m_log.Contains("TweenAnimation on 'NoHooks': tween 'Open' (Fade) finds no canvas group or image on 'NoHooks'"));

  engine::TweenTargetHooks hooks;
  // Returning false tells the caller that the object has no alpha; `out` is then left as it was.
  hooks.getAlpha = [](GameObject& go, float& out) {
    auto* g = go.GetComponent<FakeGroup>();
    if (g) out = g->alpha;
    return g != nullptr;
  };
  hooks.setAlpha = [](GameObject& go, float v) { go.GetComponent<FakeGroup>()->alpha = v; };
  engine::TweenTargets::Install(hooks);
  GameObject* panel = GameObject::Create("Panel");
  auto* group = panel->AddComponent<FakeGroup>();
  // Sends the tween to the panel instead of the object that carries the component, which has no
  // group of its own.
  fade.target = panel;
  TweenAnimation* b = Make("Fader", {fade});
  EXPECT_THAT(Run(4, [&] { return group->alpha; }), Pointwise(FloatNear(1e-4f), {0.75f, 0.5f, 0.25f, 0.f}));
  (void)a;
  (void)b;
}

// The object with the component lives on while its target goes away in the middle of the move.
// Neither the frames after that nor a later restart of the same id may log an error, and the
// restart must not leave a tween playing.
TEST_F(TweenAnimationTest, ATweenWhoseTargetIsDestroyedEndsQuietly) {
  GameObject* target = GameObject::Create("Target");
  TweenEntry move = Entry("Open", TweenKind::Move, TweenValue::Of(Vec3(10, 0, 0)));
  move.target = target;
  TweenAnimation* a = Make("Driver", {move});
  Run(1, [] { return 0.f; });
  engine::Destroy(target);
  Run(2, [] { return 0.f; });
  a->DORestartById("Open");
  Run(1, [] { return 0.f; });
  EXPECT_FALSE(a->IsPlayingById("Open"));
  EXPECT_EQ(m_log.CountLevel(engine::LogLevel::Error), 0);
}

// The two JSON texts fail at different stages. In the first, a lone 3 is a well-formed value, so
// loading succeeds and the component itself reports in the log that Move needs three numbers. In
// the second, the values cannot be read at all, so they come back as load errors.
TEST_F(TweenAnimationTest, DataSetsUpTweensAndBadValuesAreReported) {
  auto built = testsupport::BuildObjects(R"([
    { "id": "box", "name": "Box", "components": [ { "type": "engine::TweenAnimation", "tweens": [
        { "id": "Open", "kind": "Move", "endValue": [4, 0, 0], "duration": 1, "ease": "Linear" },
        { "id": "Tint", "kind": "Color", "endValue": "#FF000080", "autoPlay": false },
        { "id": "Bad", "kind": "Move", "endValue": 3 } ] } ] } ])");
  ASSERT_THAT(built.errors, ElementsAre());
  auto* a = built.roots.at(0)->GetComponent<TweenAnimation>();
  ASSERT_EQ(a->tweens.size(), 3u);
  // The eight-digit colour gives four components; its last pair, hex 80, is 128 of 255.
  EXPECT_EQ(a->tweens[1].endValue.count, 4);
  EXPECT_NEAR(a->tweens[1].endValue.v[3], 128 / 255.0f, 1e-6);
  EXPECT_TRUE(m_log.Contains("TweenAnimation on 'Box': tween 'Bad' (Move) needs [x, y, z] as endValue"));
  // The faulty entry keeps its place in the list but gets no tween, so indexes still match the
  // data. The good entry beside it runs normally, as the next line shows.
  EXPECT_EQ(a->TweenAt(2), nullptr);
  EXPECT_THAT(Run(2, [&] { return X(a); }), Pointwise(FloatNear(1e-4f), {1.f, 2.f}));

  auto bad = testsupport::BuildObjects(R"([
    { "name": "Box", "components": [ { "type": "engine::TweenAnimation", "tweens": [
        { "id": "Open", "kind": "Slide", "endValue": true } ] } ] } ])");
  // Both faults are reported in one pass, in the order of the fields, and the first names its
  // place by a path through the JSON.
  ASSERT_EQ(bad.errors.size(), 2u);
  EXPECT_THAT(bad.errors[0], ::testing::HasSubstr("/0/components/0/tweens/0/kind"));
  EXPECT_THAT(bad.errors[1], ::testing::HasSubstr("expected a number, a list of 2 to 4 numbers or a colour"));
}

// ---- Value tweens ---------------------------------------------------------------------------------------

class ValueTweenTest : public TweenAnimationTest {};

// The object's id is the key by which a new tween finds the one it replaces. The second tween
// starts from the 0.5 that the first had reached, so it covers 0.5 in four frames, 0.125 at a
// time.
TEST_F(ValueTweenTest, ANewTweenOnTheSameTargetReplacesTheRunningOne) {
  GameObject* bar = GameObject::Create("DamageBar");
  float value = 1;
  int firstDone = 0, secondDone = 0;
  auto get = [&] { return value; };
  auto set = [&](float v) { value = v; };
  engine::Tweens::To(bar->Id(), get, set, 0.0f, 1, Ease::Linear).OnComplete([&] { ++firstDone; });
  EXPECT_THAT(Run(2, [&] { return value; }), Pointwise(FloatNear(1e-4f), {0.75f, 0.5f}));

  engine::Tweens::To(bar->Id(), get, set, 1.0f, 1, Ease::Linear).OnComplete([&] { ++secondDone; });
  // Checked before another frame runs: the old tween has to be gone as soon as the new one is
  // made.
  EXPECT_EQ(engine::TweenSystem::Current().CountByKey(bar->Id()), 1);
  EXPECT_THAT(Run(5, [&] { return value; }), Pointwise(FloatNear(1e-4f), {0.625f, 0.75f, 0.875f, 1.f, 1.f}));
  EXPECT_EQ(firstDone, 0) << "a replaced tween never completes";
  EXPECT_EQ(secondDone, 1);
  EXPECT_FALSE(engine::Tweens::IsTweening(bar->Id()));
}

// With no key there is nothing to replace by, so the second call must leave the first tween
// running. Both are halfway after two frames.
TEST_F(ValueTweenTest, TweensWithoutATargetRunSideBySide) {
  float a = 0, b = 0;
  engine::Tweens::To([&] { return a; }, [&](float v) { a = v; }, 4.0f, 1, Ease::Linear);
  engine::Tweens::To([&] { return b; }, [&](float v) { b = v; }, 8.0f, 1, Ease::Linear);
  Run(2, [] { return 0.f; });
  EXPECT_NEAR(a, 2, 1e-4);
  EXPECT_NEAR(b, 4, 1e-4);
}

// The unrounded values are 2.5, 5, 7.5 and 10. Rounding halves to the even number would give 2 on
// the first frame, so the 3 pins down the rule, and a tolerance of 0 demands whole numbers.
TEST_F(ValueTweenTest, SnappingRoundsEveryValue) {
  float value = 0;
  engine::Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1, Ease::Linear).SetSnapping(true);
  EXPECT_THAT(Run(4, [&] { return value; }), Pointwise(FloatNear(0), {3.f, 5.f, 8.f, 10.f}));  // halves round away from 0
}

TEST_F(ValueTweenTest, ATweenEndsWithoutTouchingAnythingOnceItsTargetIsGone) {
  GameObject* slider = GameObject::Create("Slider");
  int writes = 0;
  auto handle = engine::Tweens::To(slider->Id(), [] { return 0.0f; }, [&](float) { ++writes; }, 1.0f, 1);
  Run(1, [] { return 0.f; });
  // The count is taken after one live frame and compared with the count after the target has gone,
  // so it doesn't matter how many writes a running tween makes per frame.
  const int before = writes;
  m_rt.DestroyImmediate(slider);
  Run(3, [] { return 0.f; });
  EXPECT_EQ(writes, before);
  EXPECT_FALSE(handle.IsActive());
}

TEST_F(ValueTweenTest, UnscaledValueTweensRunAtTimeScaleZeroAndKillStopsOne) {
  float a = 0, b = 0;
  engine::Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1, Ease::Linear).SetUpdate(true);
  auto hb = engine::Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1, Ease::Linear).SetUpdate(true);
  engine::Time::SetTimeScale(0);
  Run(1, [] { return 0.f; });
  // Killing leaves the value where it was: b stays at 0.25, neither jumping to its end nor going
  // back, while a moves on to 0.5.
  hb.Kill();
  Run(1, [] { return 0.f; });
  EXPECT_NEAR(a, 0.5f, 1e-4);
  EXPECT_NEAR(b, 0.25f, 1e-4);
}

}  // namespace

#if OAK_TWEEN_WITH_UI
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

// One component drives three properties on two objects under a single id. Two of four frames put
// each halfway: the group's alpha from 0 to 0.5, green from 1 to 0.5, and the anchored y from -100
// to 0.
TEST_F(TweenAnimationTest, InterfaceKindsDriveCanvasGroupsImagesAndRects) {
  GameObject* panel = GameObject::Create("HintPanel");
  auto* group = panel->AddComponent<engine::CanvasGroup>();
  group->alpha = 0;
  GameObject* icon = GameObject::Create("Icon");
  auto* image = icon->AddComponent<engine::Image>();
  auto* rect = icon->AddComponent<engine::RectTransform>();
  rect->anchoredPosition = engine::Vec2(0, -100);

  TweenEntry fadeIn = Entry("Open", TweenKind::Fade, TweenValue::Of(1.0f));
  fadeIn.target = panel;
  TweenEntry fadeImage = Entry("Open", TweenKind::Fade, TweenValue::Of(0.0f));
  fadeImage.target = icon;
  TweenEntry tint = Entry("Open", TweenKind::Color, TweenValue::Of(Vec3(1, 0, 0)));
  tint.target = icon;
  TweenEntry slide = Entry("Open", TweenKind::AnchorPos, TweenValue::Of(engine::Vec2(0, 100)));
  slide.target = icon;
  TweenAnimation* a = Make("Hint", {fadeIn, tint, slide});
  Run(2, [] { return 0.f; });
  EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
  EXPECT_NEAR(image->color.g, 0.5f, 1e-4);
  EXPECT_NEAR(image->color.a, 1.0f, 1e-4) << "a colour without alpha keeps the alpha";
  EXPECT_NEAR(rect->anchoredPosition.y, 0.0f, 1e-3);

  // The tint has two frames left when this fade begins, so both work on the same image for a
  // while. The alpha must still arrive at 0 after four frames.
  TweenAnimation* b = Make("Icon fader", {fadeImage});
  Run(4, [] { return 0.f; });
  EXPECT_NEAR(image->color.a, 0.0f, 1e-4) << "without a canvas group, fade reaches the image";
  (void)a;
  (void)b;
}

}  // namespace
#endif
