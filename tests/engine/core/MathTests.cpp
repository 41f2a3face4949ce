// The math conventions the game's formulas assume, as tables of cases.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Math.h"

using namespace engine;

namespace {

// Compares each component with an absolute tolerance, and the default suits vectors of about unit
// length. A failure is reported from inside this helper, which is why the callers with tables name
// the case through SCOPED_TRACE.
void ExpectVec(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

float Wrapped(float a) {
  // fmod keeps the sign of its first argument, so -10 stays -10 and needs a turn added to give
  // 350, while 400 gives 40 directly.
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}

TEST(MathConventions, HeadingATurnsForwardToSinACosA) {
  for (float a : {0.0f, 30.0f, 45.0f, 90.0f, 135.0f, 180.0f, 270.0f, -90.0f, 400.0f}) {
    SCOPED_TRACE(a);
    const Vec3 f = math::Euler({0, a, 0}) * math::kForward;
    ExpectVec(f, {std::sin(a * kDegToRad), 0, std::cos(a * kDegToRad)});
    // The x component goes first in atan2, the reverse of (sin, cos) above. The result lies
    // between -180 and 180, so a heading of 270 comes back as -90, and DeltaAngle treats the two
    // as equal.
    EXPECT_NEAR(math::DeltaAngle(a, std::atan2(f.x, f.z) * kRadToDeg), 0.0f, 1e-3f);
  }
}

TEST(MathConventions, EulerTurnsAboutZThenXThenY) {
  struct Case {
    Vec3 euler, input, expected;
  };
  const Case cases[] = {
      {{90, 90, 0}, math::kUp, {1, 0, 0}},       // x first tips up to forward, then y turns it right
      {{0, 90, 90}, math::kRight, {0, 1, 0}},    // z first rolls right to up, which y leaves alone
      {{90, 0, 90}, math::kRight, {0, 0, 1}},    // z rolls right to up, then x tips up to forward
      {{90, 0, 0}, math::kForward, {0, -1, 0}},  // positive x pitches forward down
      {{0, 0, 90}, math::kRight, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ExpectVec(math::Euler(c.euler) * c.input, c.expected);
    // A quaternion product applies its rightmost factor first, so this spells out z, then x, then
    // y.
    const Quat composed = math::AngleAxis(c.euler.y, math::kUp) * math::AngleAxis(c.euler.x, math::kRight) *
                          math::AngleAxis(c.euler.z, math::kForward);
    // A quaternion and its negative are the same rotation, so the test is that the dot product is
    // 1 in size, whatever its sign.
    EXPECT_NEAR(std::abs(glm::dot(composed, math::Euler(c.euler))), 1.0f, 1e-6f);
  }
}

TEST(MathConventions, EulerAnglesReadBackInZeroTo360) {
  // Every x here lies less than 90 degrees from level (89 and 271 are the closest), because a
  // pitch beyond the pole reads back as a different triple for the same rotation. Near the pole
  // small errors grow, so the comparison below is looser than the default.
  const Vec3 cases[] = {{10, 20, 30},   {350, 200, 5},   {45, 0, 0},    {0, 359, 0},  {80, 170, 260},
                        {300, 45, 120}, {-10, -20, -30}, {0, 0, 0},     {0, 180, 0},  {89, 10, 10},
                        {271, 300, 359.5f}};
  for (const Vec3& e : cases) {
    SCOPED_TRACE(::testing::Message() << e.x << "," << e.y << "," << e.z);
    const Vec3 back = math::EulerAngles(math::Euler(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      // The upper end is excluded, so a full turn has to read back as 0.
      EXPECT_LT(back[i], 360.0f);
    }
    ExpectVec(back, {Wrapped(e.x), Wrapped(e.y), Wrapped(e.z)}, 2e-3f);
  }
}

TEST(MathConventions, EulerAnglesAtGimbalLockStillDescribeTheRotation) {
  // With x at 90 or -90 the y and z turns share one axis and only their combination matters. The
  // read-back puts it all in y: (90, 30, 20) is the same rotation as (90, 10, 0), and (-90, 30,
  // 20) the same as (-90, 50, 0).
  for (const Vec3& e : {Vec3(90, 30, 20), Vec3(-90, 30, 20), Vec3(90, 0, 45)}) {
    const Quat q = math::Euler(e);
    const Vec3 back = math::EulerAngles(q);
    EXPECT_NEAR(back.z, 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(math::Euler(back), q)), 1.0f, 1e-5f);
  }
}

TEST(MathConventions, LookRotationFacesTheDirectionAndKeepsUp) {
  struct Case {
    Vec3 direction, up;
  };
  // In the last case the direction is parallel to up, so there is no unique answer. Only the
  // forward direction and the right angle between the axes are checked there.
  const Case cases[] = {{{1, 0, 0}, math::kUp}, {{0, 0, -1}, math::kUp}, {{1, 1, 0}, math::kUp},
                        {{3, -2, 5}, math::kUp}, {{0, 0, 1}, {1, 0, 0}}, {{0, 1, 0}, math::kUp}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.direction.x << "," << c.direction.y << "," << c.direction.z);
    const Quat q = math::LookRotation(c.direction, c.up);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    const Vec3 forward = q * math::kForward, up = q * math::kUp;
    ExpectVec(forward, math::Normalize(c.direction));
    EXPECT_NEAR(glm::dot(forward, up), 0.0f, 1e-5f);
    // Up is the given up made perpendicular to forward, whenever that is possible.
    const Vec3 wanted = math::Normalize(math::ProjectOnPlane(c.up, forward));
    if (wanted != Vec3(0)) ExpectVec(up, wanted);
  }
  EXPECT_EQ(math::LookRotation(Vec3(0)), math::Identity());
  // A direction this short counts as zero, in line with the cut-off for Normalize in the next
  // test.
  EXPECT_EQ(math::LookRotation(Vec3(1e-6f, 0, 0)), math::Identity());
}

TEST(MathConventions, TinyVectorsNormaliseToZeroAndAnglesWithZeroAreZero) {
  // A length of 1e-5 gives zero and 2e-5 gives a unit vector, so the cut-off lies between the two.
  EXPECT_EQ(math::Normalize(Vec3(1e-5f, 0, 0)), Vec3(0));
  EXPECT_EQ(math::Normalize(Vec3(0)), Vec3(0));
  ExpectVec(math::Normalize(Vec3(2e-5f, 0, 0)), {1, 0, 0});
  ExpectVec(math::Normalize(Vec3(0, 3, 4)), {0, 0.6f, 0.8f});

  // A zero vector has no direction, so the formula would divide by zero. Callers can count on 0
  // instead.
  EXPECT_EQ(math::Angle(Vec3(0), Vec3(1, 0, 0)), 0.0f);
  EXPECT_EQ(math::Angle(Vec3(1, 0, 0), Vec3(0)), 0.0f);
  EXPECT_NEAR(math::Angle(Vec3(1, 0, 0), Vec3(0, 2, 0)), 90.0f, 1e-4f);
  EXPECT_NEAR(math::Angle(Vec3(1, 0, 0), Vec3(-1, 0, 0)), 180.0f, 1e-4f);
  // Turning from forward to right about up is positive, the same sense as a positive heading in
  // the first test.
  EXPECT_NEAR(math::SignedAngle(math::kForward, math::kRight, math::kUp), 90.0f, 1e-4f);
}

TEST(MathConventions, InterpolationClampsUnlessNamedUnclamped) {
  EXPECT_EQ(math::Lerp(0.0f, 10.0f, 1.5f), 10.0f);
  EXPECT_EQ(math::Lerp(0.0f, 10.0f, -0.5f), 0.0f);
  EXPECT_EQ(math::LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
  EXPECT_EQ(math::Lerp(Vec3(0), Vec3(2), 3.0f), Vec3(2));
  EXPECT_EQ(math::LerpUnclamped(Vec3(0), Vec3(2), -1.0f), Vec3(-2));
  // Equal ends leave no span to divide by, and the result is 0 even though 7 lies beyond both.
  EXPECT_EQ(math::InverseLerp(5, 5, 7), 0.0f);
  EXPECT_EQ(math::InverseLerp(0, 10, 20), 1.0f);
  const Quat a = math::Identity(), b = math::Euler({0, 90, 0});
  EXPECT_NEAR(math::Angle(math::Slerp(a, b, 2.0f), b), 0.0f, 1e-2f);
  // Twice the way along a turn of 90 degrees goes on to 180, where the clamped version above stops
  // at 90.
  EXPECT_NEAR(math::Angle(math::SlerpUnclamped(a, b, 2.0f), math::Euler({0, 180, 0})), 0.0f, 1e-2f);
  EXPECT_NEAR(math::Angle(math::Lerp(a, b, -1.0f), a), 0.0f, 1e-2f);
  const Color c = math::LerpColor({0, 0, 0, 0}, {1, 1, 1, 1}, 2.0f);
  EXPECT_EQ(c, (Color{1, 1, 1, 1}));
}

TEST(MathConventions, ApproximatelyUsesRelativeAndSmallestFloatTolerances) {
  struct Case {
    float a, b;
    bool equal;
  };
  const float tiny = std::numeric_limits<float>::epsilon() * 8;
  // The tolerance grows with the values: around a million a gap of 0.5 passes and a gap of 2 does
  // not. Against zero a relative tolerance shrinks with the other value, so the small fixed one
  // decides, between half and one and a half times tiny.
  const Case cases[] = {{1, 1, true},           {1, 1 + 1e-7f, true},    {1, 1.00001f, false},
                        {0, tiny * 0.5f, true}, {0, tiny * 1.5f, false}, {1e6f, 1e6f + 0.5f, true},
                        {1e6f, 1e6f + 2, false}, {-3, -3, true},          {0.5f, -0.5f, false}};
  for (const Case& c : cases) EXPECT_EQ(math::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(MathConventions, DeltaAngleIsTheShortestSignedDifference) {
  struct Case {
    float from, to, expected;
  };
  // A half turn comes out as +180 whichever way it is asked for, so the result lies above -180 and
  // up to 180. Whole turns drop out: 720 to 30 is 30.
  const Case cases[] = {{0, 90, 90},    {0, 270, -90},  {350, 10, 20}, {10, 350, -20},
                        {0, 180, 180},  {0, -180, 180}, {720, 30, 30}, {-45, 45, 90}};
  for (const Case& c : cases) EXPECT_NEAR(math::DeltaAngle(c.from, c.to), c.expected, 1e-4f) << c.from << "→" << c.to;
  // The result is not wrapped: half of the 20 degrees from 350 to 10 gives 360, not 0.
  EXPECT_NEAR(math::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
  EXPECT_NEAR(math::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
}

TEST(MathConventions, SmoothDampConvergesWithoutOvershoot) {
  // The velocities carry the motion from one call to the next, so each moving value needs its own
  // variable, kept between calls.
  float x = 0, v = 0;
  Vec3 p(0), pv(0);
  for (int i = 0; i < 200; ++i) {
    x = math::SmoothDamp(x, 10, v, 0.3f, 0.02f);
    p = math::SmoothDamp(p, Vec3(10, -5, 2), pv, 0.3f, 0.02f);
    ASSERT_LE(x, 10.0f);
    ASSERT_GE(p.y, -5.0f);
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  EXPECT_NEAR(v, 0.0f, 1e-2f);
  ExpectVec(p, {10, -5, 2}, 1e-3f);
  // Speed limit: 1 unit/s for a second gets about a unit.
  float limited = 0, lv = 0;
  // Fifty calls of 0.02 s make one second. The target is so far off that the speed limit decides
  // the distance, and the tolerance leaves room for gathering speed from rest.
  for (int i = 0; i < 50; ++i) limited = math::SmoothDamp(limited, 100, lv, 0.1f, 0.02f, 1.0f);
  EXPECT_NEAR(limited, 1.0f, 0.2f);
}

TEST(MathConventions, RoundToIntRoundsHalvesToEven) {
  struct Case {
    float v;
    int expected;
  };
  // Rounding halves away from zero would give 1 for 0.5 and 3 for 2.5, where these rows demand 0
  // and 2.
  const Case cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2},  {3.5f, 4},   {-0.5f, 0},
                        {-1.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {7, 7}};
  for (const Case& c : cases) EXPECT_EQ(math::RoundToInt(c.v), c.expected) << c.v;
  EXPECT_EQ(math::FloorToInt(-0.5f), -1);
  EXPECT_EQ(math::CeilToInt(-0.5f), 0);
  // Zero counts as positive, so multiplying by the sign never wipes out a value.
  EXPECT_EQ(math::Sign(0.0f), 1.0f);
}

TEST(MathConventions, MoveTowardsLandsExactlyAndRepeatWraps) {
  // Only 0.1 is left and the step allows 0.5, so the target itself is returned, which is why exact
  // equality can be asked for.
  EXPECT_EQ(math::MoveTowards(0.9f, 1.0f, 0.5f), 1.0f);
  EXPECT_EQ(math::MoveTowards(Vec3(0), Vec3(0, 0, 1), 2.0f), Vec3(0, 0, 1));
  ExpectVec(math::MoveTowards(Vec3(0), Vec3(0, 0, 10), 2.0f), {0, 0, 2});
  EXPECT_NEAR(math::Repeat(370, 360), 10.0f, 1e-4f);
  // A negative value wraps up into the range, where fmod would give -10.
  EXPECT_NEAR(math::Repeat(-10, 360), 350.0f, 1e-4f);
  // The value climbs to 2 and comes back by the remaining 1.
  EXPECT_NEAR(math::PingPong(3, 2), 1.0f, 1e-5f);
}

}  // namespace
