// The shared helpers' formulas and edge cases, as tables, and the min/max pair.

#include "tests/game/frame/FrameTestSupport.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/frame/MinMax.h"
#include "game/frame/TavikMethods.h"

using namespace gametest;
using engine::Quat;
using engine::Vec3;
using Tavik::TavikMethods;

namespace {

// Each row expects source + (target - source) * k, where k is 1 - exp(-speed * dt) held within 0
// and 1. From -4 to 4 with speed 3 and dt ln(4)/3, k is 1 - 1/4 = 3/4, and -4 + 8 * 3/4 = 2.
struct DampCase {
  float source, target, speed, dt, expected;
};

TEST(TavikDamp, FollowsTheExponentialFactorClampedToZeroOne) {
  const DampCase cases[] = {
      {2, 10, 5, 0, 2},                 // no time: no movement
      {2, 10, 1, std::log(2.0f), 6},    // k = 1/2
      {-4, 4, 3, std::log(4.0f) / 3, 2},// k = 3/4
      {2, 10, 1e6f, 1, 10},             // huge speed × dt: the target
      {2, 10, -5, 0.1f, 2},             // negative speed: k < 0 clamps to 0
      {5, 5, 3, 0.2f, 5},
  };
  for (const DampCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " -> " << c.target << " speed " << c.speed << " dt " << c.dt);
    EXPECT_NEAR(TavikMethods::Damp(c.source, c.target, c.speed, c.dt), c.expected, 1e-5f);
    // The vector form applies the same factor to each component.
    const Vec3 v = TavikMethods::Damp(Vec3(c.source, 0, -c.source), Vec3(c.target, 1, -c.target), c.speed, c.dt);
    EXPECT_NEAR(v.x, c.expected, 1e-5f);
    // The z ends are the x ends with their signs turned, so the same factor must give the negated
    // result.
    EXPECT_NEAR(v.z, -c.expected, 1e-5f);
  }
}

using TavikHelpers = GameTest;

// The turn about the y axis in degrees, taken from the world rotation.
float Heading(const engine::Transform& t) { return engine::math::EulerAngles(t.GetRotation()).y; }

TEST_F(TavikHelpers, LookAtTurnsAboutTheVerticalAxisOnly) {
  struct Case {
    Vec3 from, target;
    float heading;
  };
  // Heading 0 looks along +z and 90 along +x, so the expected angle follows from the x and z
  // differences alone. From (2, 1, 2) to (2, -3, 0) they are 0 and -2, which is 180; the drop of 4
  // in y plays no part.
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 1}, 45},
      {{0, 0, 0}, {1, 5, 1}, 45},     // above: pitch is dropped
      {{2, 1, 2}, {2, -3, 0}, 180},   // behind and below
      {{0, 0, 0}, {-1, 0, 0}, 270},
  };
  engine::Transform* t = engine::GameObject::Create("T")->GetTransform();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "target " << c.target.x << "," << c.target.y << "," << c.target.z);
    // Each case starts from a pitch of 30 and a roll of 20, so the zeros checked below must come
    // from LookAt and can't be left over from the case before.
    t->SetPositionAndRotation(c.from, engine::math::Euler({30, 10, 20}));
    TavikMethods::LookAt(c.target, *t);
    const Vec3 e = t->GetEulerAngles();
    // Compares the angles modulo a full turn: a heading reported as -90 against an expected 270
    // gives -360 + 720 = 360, whose remainder is 0.
    EXPECT_NEAR(std::fmod(e.y - c.heading + 720.0f, 360.0f), 0, 0.01f);
    // The sine is near 0 on both sides of a full turn, so a pitch of 359.999 degrees passes as
    // 0.001 does.
    EXPECT_NEAR(std::sin(e.x * engine::kDegToRad), 0, 1e-4f);
    EXPECT_NEAR(std::sin(e.z * engine::kDegToRad), 0, 1e-4f);
  }
}

TEST_F(TavikHelpers, SmoothLookAtStepsByTheFrameDeltaTime) {
  engine::Transform* t = engine::GameObject::Create("T")->GetTransform();
  // The smoothed LookAt takes no time argument and reads the frame's delta, so a frame of known
  // length has to run first. No other frame follows, and the calls below all use the same 0.1 s.
  rt->Frame(0.1);
  ASSERT_FLOAT_EQ(engine::Time::DeltaTime(), 0.1f);
  // Smoothness ln(2) / 0.1 gives the factor 1/2: half of the 90 degree turn.
  TavikMethods::LookAt({1, 0, 0}, *t, std::log(2.0f) / 0.1f);
  EXPECT_NEAR(Heading(*t), 45, 0.01f);
  // The factor applies to what is left of the turn: half of the remaining 45 degrees is 22.5, and
  // 45 + 22.5 = 67.5.
  TavikMethods::LookAt({1, 0, 0}, *t, std::log(2.0f) / 0.1f);
  EXPECT_NEAR(Heading(*t), 67.5f, 0.01f);
  TavikMethods::LookAt({1, 0, 0}, *t, 0);  // no smoothness: no turn
  EXPECT_NEAR(Heading(*t), 67.5f, 0.01f);
}

TEST_F(TavikHelpers, AlignCopiesWorldPoseUnderAnyParent) {
  engine::Transform* parent = engine::GameObject::Create("P")->GetTransform();
  parent->SetPositionAndRotation({1, 2, 3}, engine::math::Euler({0, 45, 0}));
  engine::Transform* target = engine::GameObject::Create("T")->GetTransform();
  // Under a moved and turned parent, local and world poses differ, so copying the pose of `to`
  // into local values would put the target elsewhere.
  target->SetParent(parent);
  engine::Transform* to = engine::GameObject::Create("To")->GetTransform();
  to->SetPositionAndRotation({-5, 0, 7}, engine::math::Euler({10, 200, 0}));
  TavikMethods::Align(*target, *to);
  EXPECT_NEAR(engine::math::Distance(target->GetPosition(), to->GetPosition()), 0, 1e-4f);
  EXPECT_LT(engine::math::Angle(target->GetRotation(), to->GetRotation()), 0.05f);
}

TEST_F(TavikHelpers, ClosestKeepsTheEarlierOfTiesAndPassesOverEmptyEntries) {
  auto make = [](const char* name, Vec3 p) {
    engine::Transform* t = engine::GameObject::Create(name)->GetTransform();
    t->SetPosition(p);
    return t;
  };
  engine::Transform* a = make("A", {2, 0, 0});
  engine::Transform* b = make("B", {0, 0, -2});  // same distance from the origin as A
  engine::Transform* c = make("C", {0, 3, 0});
  engine::Transform* gone = make("Gone", {0.1f, 0, 0});
  // The destroyed entry comes first and lies only 0.1 from the origin, so it would win if it were
  // still counted. C, at distance 3, precedes the tied pair at distance 2, so the first live entry
  // is not the answer either.
  std::vector<engine::Ref<engine::Transform>> refs{gone, c, a, b, nullptr};
  // Destroyed after the list is built, so that the list holds a reference to an object that has
  // gone as well as a plain null.
  rt->DestroyImmediate(gone->GetGameObject());

  EXPECT_EQ(TavikMethods::GetClosestTranfrom(refs, Vec3(0)), a);
  // With the order reversed B wins the tie, which shows that position in the list decides.
  EXPECT_EQ(TavikMethods::GetClosestTranfrom(std::vector<engine::Transform*>{b, a}, Vec3(0)), b);
  // The point may be given as a transform, and that transform is not left out of the search: C
  // finds itself at distance 0.
  EXPECT_EQ(TavikMethods::GetClosestTranfrom(std::vector<engine::Transform*>{a, b, c}, *c), c);
  EXPECT_EQ(TavikMethods::GetClosestTranfrom(std::vector<engine::Transform*>{}, Vec3(0)), nullptr);

  // Colliders stand for their objects' transforms.
  auto* ca = a->GetGameObject()->AddComponent<engine::BoxCollider>();
  auto* cc = c->GetGameObject()->AddComponent<engine::BoxCollider>();
  // From (0, 2, 0), C is 1 away and A about 2.83. The result is the transform and not the
  // collider.
  EXPECT_EQ(TavikMethods::GetClosestTranfrom(std::vector<engine::Collider*>{cc, ca}, Vec3(0, 2, 0)), c);
}

TEST(TavikBoolCondition, PicksTheSecondValueWhenFalseForEveryType) {
  // A scoped enum does not convert to a number, so this case needs a helper that is generic over
  // the type.
  enum class Mode { Walk, Run };
  EXPECT_EQ(TavikMethods::BoolCondition(false, 1.5f, -2.0f), -2.0f);
  EXPECT_EQ(TavikMethods::BoolCondition(true, 1.5f, -2.0f), 1.5f);
  EXPECT_EQ(TavikMethods::BoolCondition(false, Mode::Run, Mode::Walk), Mode::Walk);
  const engine::Color red{1, 0, 0, 1}, clear{0, 0, 0, 0};
  EXPECT_EQ(TavikMethods::BoolCondition(false, red, clear), clear);
}

TEST(MinMaxPair, ClampsToItsBoundsAndWithCrossedBoundsPrefersMinBelowMin) {
  struct Case {
    float min, max, value, expected;
  };
  // In the crossed rows the order of the tests shows: 4 is below the min of 5 and also above the
  // max of 2, and the min wins.
  const Case cases[] = {
      {2, 5, 1, 2}, {2, 5, 3, 3}, {2, 5, 7, 5}, {2, 5, 2, 2}, {2, 5, 5, 5},
      {5, 2, 4, 5},  // crossed: below min gives min
      {5, 2, 6, 2},  // crossed: anything else gives max
      {5, 2, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "] " << c.value);
    EXPECT_EQ(MinMax(c.min, c.max).Clamp(c.value), c.expected);
  }
}

TEST(MinMaxPair, RandomValueStaysWithinBothEnds) {
  engine::Random::InitState(7);
  const MinMax range(2, 5);
  // Each starts beyond the opposite end of the range, so the first draw replaces both.
  float lo = 10, hi = -10;
  for (int i = 0; i < 2000; ++i) {
    const float v = range.RandomValue();
    ASSERT_GE(v, 2.0f);
    ASSERT_LE(v, 5.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // The margin of 0.05 is a sixtieth of the range's width of 3, so 2000 even draws practically
  // cannot all miss it. The fixed seed also keeps the outcome the same from run to run.
  EXPECT_LT(lo, 2.05f);
  EXPECT_GT(hi, 4.95f);
}

}  // namespace
