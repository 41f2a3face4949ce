// The physics world on its own: bodies, colliders, events and queries, stepped by hand.

#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/physics/TriangleMesh.h"

namespace engine {
namespace {

// Steps a PhysicsWorld in slices of 0.02 s and checks what bodies, events and queries report
// afterwards. Small builders fill the settings, a body is created first and colliders are added to
// it, then Run or a hand-written loop advances time. Each test gets a new fixture and so an empty
// world. Events are read right after the step that produced them, because the world's lists hold
// just that step's events. The query tests do not step at all: their static colliders can be found
// as soon as they are added.
constexpr float kStep = 0.02f;
constexpr std::uint32_t kAll = 0xffffffffu;

// Sizes are half extents from the centre, so {1, 1, 0.5} makes a box 2 × 2 × 1. It sits on the
// body's origin unless a test sets localPosition.
ColliderSettings Box(Vec3 halfExtents, int layer = 0, bool trigger = false) {
  ColliderSettings s;
  s.shape.type = ShapeType::Box;
  s.shape.halfExtents = halfExtents;
  s.layer = layer;
  s.isTrigger = trigger;
  return s;
}

ColliderSettings Sphere(float radius, int layer = 0, bool trigger = false) {
  ColliderSettings s;
  s.shape.type = ShapeType::Sphere;
  s.shape.radius = radius;
  s.layer = layer;
  s.isTrigger = trigger;
  return s;
}

BodySettings At(Vec3 p, BodyType type = BodyType::Dynamic) {
  BodySettings b;
  b.type = type;
  b.position = p;
  return b;
}

struct World : ::testing::Test {
  PhysicsWorld world;

  /// A 20 × 1 × 20 static slab whose top is at y = 0.
  ColliderId Floor(int layer = 0) {
    const BodyId floor = world.CreateBody(At({0, -0.5f, 0}, BodyType::Static));
    return world.AddCollider(floor, Box({10, 0.5f, 10}, layer));
  }
  BodyId Ball(Vec3 p, float radius = 0.5f, int layer = 0) {
    const BodyId b = world.CreateBody(At(p));
    world.AddCollider(b, Sphere(radius, layer));
    return b;
  }
  void Run(float seconds) {
    // Rounded and not cut off, since dividing two floats can land just under a whole number: 0.5 s
    // must give 25 steps, and truncation could give 24.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) world.Step(kStep);
  }
};

TEST_F(World, FallingBodyLandsOnTheFloorAndFallsAsleep) {
  Floor();
  const BodyId ball = Ball({0, 5, 0});
  world.Step(kStep);
  EXPECT_LT(world.GetVelocity(ball).y, 0);  // gravity pulls from the first step on
  Run(4);
  EXPECT_NEAR(world.GetPosition(ball).y, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(world.GetVelocity(ball)), 0, 0.05f);
  EXPECT_TRUE(world.IsSleeping(ball));
}

TEST_F(World, CollisionEnterIsReportedOncePerLanding) {
  const ColliderId floor = Floor();
  const BodyId ball = Ball({0, 2, 0});
  int events = 0;
  for (int i = 0; i < 150; ++i) {
    world.Step(kStep);
    for (const ContactEvent& e : world.ContactEvents()) {
      ++events;
      const bool ballIsA = e.bodyA == ball;
      EXPECT_EQ(ballIsA ? e.colliderB : e.colliderA, floor);
      // The fall of 1.5 m gives about 5.4 m/s at g = 9.81. The event therefore has to carry the
      // speed from before the contact was solved; afterwards it is near 0.
      EXPECT_LT(ballIsA ? e.velocityA.y : e.velocityB.y, -5);  // about sqrt(2 g h) on impact
    }
  }
  EXPECT_EQ(events, 1);
}

TEST_F(World, LayersThatDoNotCollidePassThroughEachOther) {
  LayerCollisionMatrix m;
  m.fill(kAll);
  // Both halves of the matrix are cleared, row 8 for layer 9 and row 9 for layer 8, so it stays
  // symmetric whichever collider is looked up first.
  m[8] &= ~(1u << 9);
  m[9] &= ~(1u << 8);
  world.SetCollisionMatrix(m);
  Floor(9);
  const BodyId through = Ball({0, 2, 0}, 0.5f, 8);
  const BodyId stopped = Ball({3, 2, 0}, 0.5f, 0);
  Run(1.5f);
  EXPECT_LT(world.GetPosition(through).y, -2);
  EXPECT_NEAR(world.GetPosition(stopped).y, 0.5f, 0.05f);
}

struct ConstraintCase {
  const char* name;
  RigidbodyConstraints constraints;
  Vec3 frozenPosition;  // 1 where the position must not change
  Vec3 frozenRotation;  // 1 where the angular velocity must stay 0
};

class Constraints : public World, public ::testing::WithParamInterface<ConstraintCase> {};

// The body starts with a speed on each axis and meets nothing, so a free axis has to show a change
// and a frozen one must read exactly 0, without tolerance. With y frozen, gravity may not move it
// either.
TEST_P(Constraints, FreezeWhatTheBitsSay) {
  const ConstraintCase& c = GetParam();
  const Vec3 start(0, 10, 0);
  const BodyId b = world.CreateBody(At(start));
  world.AddCollider(b, Box({0.5f, 0.5f, 0.5f}));
  world.SetConstraints(b, c.constraints);
  world.SetVelocity(b, {2, 3, -4});
  world.SetAngularVelocity(b, {90, 45, 30});
  Run(0.5f);
  const Vec3 moved = world.GetPosition(b) - start;
  const Vec3 spin = world.GetAngularVelocity(b);
  for (int axis = 0; axis < 3; ++axis) {
    if (c.frozenPosition[axis] > 0)
      EXPECT_EQ(moved[axis], 0) << "position axis " << axis;
    else
      EXPECT_NE(moved[axis], 0) << "position axis " << axis;
    if (c.frozenRotation[axis] > 0)
      EXPECT_EQ(spin[axis], 0) << "rotation axis " << axis;
    else
      EXPECT_NE(spin[axis], 0) << "rotation axis " << axis;
  }
}

// 112 is the three rotation bits together, 16 + 32 + 64, and 116 adds 4 for the y position, as the
// expected vectors show. The casts check that combined masks work like the single named flags.
INSTANTIATE_TEST_SUITE_P(
    Bits, Constraints,
    ::testing::Values(ConstraintCase{"None", RigidbodyConstraints::None, {0, 0, 0}, {0, 0, 0}},
                      ConstraintCase{"PositionX", RigidbodyConstraints::FreezePositionX, {1, 0, 0}, {0, 0, 0}},
                      ConstraintCase{"PositionY", RigidbodyConstraints::FreezePositionY, {0, 1, 0}, {0, 0, 0}},
                      ConstraintCase{"PositionZ", RigidbodyConstraints::FreezePositionZ, {0, 0, 1}, {0, 0, 0}},
                      ConstraintCase{"RotationY", RigidbodyConstraints::FreezeRotationY, {0, 0, 0}, {0, 1, 0}},
                      ConstraintCase{"AllRotations112", static_cast<RigidbodyConstraints>(112), {0, 0, 0}, {1, 1, 1}},
                      ConstraintCase{"Grounded116", static_cast<RigidbodyConstraints>(116), {0, 1, 0}, {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ForceCase {
  const char* name;
  ForceMode mode;
  float expectedDeltaV;  // for a push of 10 along x on a 2 kg body over one 0.02 s step
};

class ForceModes : public World, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, GiveTheTextbookVelocityChange) {
  BodySettings s = At({0, 0, 0});
  // A mass other than 1 tells the modes apart: with 1 kg, Force and Acceleration would both give
  // 0.2, and Impulse and VelocityChange both 10.
  s.mass = 2;
  s.useGravity = false;
  const BodyId b = world.CreateBody(s);
  world.AddCollider(b, Sphere(0.5f));
  world.AddForce(b, {10, 0, 0}, GetParam().mode);
  world.Step(kStep);
  EXPECT_NEAR(world.GetVelocity(b).x, GetParam().expectedDeltaV, 1e-4f);
  // Forces act over one step only; nothing more is added afterwards.
  world.Step(kStep);
  EXPECT_NEAR(world.GetVelocity(b).x, GetParam().expectedDeltaV, 1e-4f);
}

// Force is divided by the mass and scaled by the step: 10 / 2 * 0.02 = 0.1. Acceleration leaves
// out the mass, 0.2; Impulse leaves out the time, 5; VelocityChange leaves out both, 10.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2 * kStep},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * kStep},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(World, DragSlowsByItsShareOfTheVelocityEachStep) {
  BodySettings s = At({0, 0, 0});
  s.useGravity = false;
  s.drag = 5;
  const BodyId b = world.CreateBody(s);
  world.AddCollider(b, Sphere(0.5f));
  world.SetVelocity(b, {10, 0, 0});
  world.Step(kStep);
  // One step of drag 5 takes away 5 * 0.02 = 10 %, leaving 9. The tolerance is narrow enough to
  // refuse an exponential decay, which would leave 9.048.
  EXPECT_NEAR(world.GetVelocity(b).x, 10 * (1 - 5 * kStep), 1e-3f);
}

// Keeps a history that the world does not: events grows over the steps until a test clears it. A
// step without a Collect after it would lose its events.
struct Triggers : World {
  std::vector<TriggerEvent> events;
  void Collect() {
    for (const TriggerEvent& e : world.TriggerEvents()) events.push_back(e);
  }
  void RunCollecting(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) {
      world.Step(kStep);
      Collect();
    }
  }
};

TEST_F(Triggers, BodyFallingThroughAVolumeEntersOnceAndExitsOnce) {
  const BodyId zone = world.CreateBody(At({0, 5, 0}, BodyType::Static));
  const ColliderId volume = world.AddCollider(zone, Box({2, 1, 2}, 0, true));
  // The volume spans y = 4 to 6 and the ball's radius is 0.5, so it enters with its centre at 6.5
  // and is out at 3.5. Those 5.5 m of fall take about 1.1 s, well within the 2 s run.
  const BodyId ball = Ball({0, 9, 0});
  const ColliderId ballCollider = world.AddCollider(world.CreateBody(At({50, 9, 0})), Sphere(0.5f));
  (void)ballCollider;
  RunCollecting(2);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].enter);
  EXPECT_FALSE(events[1].enter);
  for (const TriggerEvent& e : events) {
    EXPECT_TRUE(e.a == volume || e.b == volume);
    EXPECT_EQ(world.GetBody(e.a == volume ? e.b : e.a), ball);
  }
}

TEST_F(Triggers, EnterHappensInTheStepThatBringsTheBodiesTogether) {
  const BodyId zone = world.CreateBody(At({0, 0, 0}, BodyType::Static));
  world.AddCollider(zone, Box({1, 1, 1}, 0, true));
  BodySettings s = At({-3, 0, 0});
  s.useGravity = false;
  const BodyId ball = world.CreateBody(s);
  world.AddCollider(ball, Sphere(0.5f));
  world.SetVelocity(ball, {10, 0, 0});  // 0.2 m a step: the sphere reaches x = -1.5 after 7.5 steps
  int enteredAt = -1;
  for (int i = 1; i <= 10 && enteredAt < 0; ++i) {
    world.Step(kStep);
    if (!world.TriggerEvents().empty()) enteredAt = i;
  }
  // After 7 steps the centre is at -1.6 and after 8 at -1.4. Overlaps must be found from the
  // positions after the move; tested on those before it, the report would come in step 9.
  EXPECT_EQ(enteredAt, 8);
}

// All three colliders share the origin for 5 steps. The solid box and the sphere form no trigger
// pair, and an overlap that lasts is not reported again.
TEST_F(Triggers, StaticCollidersDoNotReportToStaticTriggers) {
  world.AddCollider(world.CreateBody(At({0, 0, 0}, BodyType::Static)), Box({1, 1, 1}, 0, true));
  world.AddCollider(world.CreateBody(At({0, 0, 0}, BodyType::Static)), Box({1, 1, 1}));
  const BodyId kinematic = world.CreateBody(At({0, 0, 0}, BodyType::Kinematic));
  world.AddCollider(kinematic, Sphere(0.5f));
  RunCollecting(0.1f);
  EXPECT_EQ(events.size(), 1u);  // only the kinematic body, once
}

TEST_F(Triggers, RemovingAColliderEndsItsOverlapsAtOnce) {
  const BodyId zone = world.CreateBody(At({0, 0, 0}, BodyType::Static));
  const ColliderId volume = world.AddCollider(zone, Box({2, 2, 2}, 0, true));
  BodySettings s = At({0, 0, 0});
  s.useGravity = false;
  const BodyId ball = world.CreateBody(s);
  const ColliderId sphere = world.AddCollider(ball, Sphere(0.5f));
  RunCollecting(0.04f);
  ASSERT_EQ(events.size(), 1u);
  world.RemoveCollider(sphere);
  // No step has run since the removal, so the exit comes through this separate list and not
  // through TriggerEvents(). Taking it also empties it, as the last check of the test shows.
  const std::vector<TriggerEvent> exits = world.TakeRemovalExits();
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_FALSE(exits[0].enter);
  EXPECT_TRUE(exits[0].a == volume || exits[0].b == volume);
  RunCollecting(0.1f);
  EXPECT_EQ(events.size(), 1u);  // nothing more: the exit is not reported twice
  EXPECT_TRUE(world.TakeRemovalExits().empty());
}

TEST_F(Triggers, ATriggerChildMovedOnItsBodyEntersAndLeavesWhereItIsPlaced) {
  // A foot's volume under an animated bone: the body stands still, the child's local pose changes.
  Floor();
  const BodyId body = world.CreateBody(At({0, 0, 0}, BodyType::Kinematic));
  ColliderSettings foot = Sphere(0.05f, 0, true);
  foot.localPosition = {0.1f, 0.5f, 0};
  const ColliderId id = world.AddCollider(body, foot);
  // The full settings are handed over again under the same id. The overlap has to survive this: a
  // collider dropped and added anew would report a fresh enter at each move.
  auto placeAt = [&](float y) {
    foot.localPosition = {0.1f, y, 0};
    world.UpdateCollider(id, foot);
  };
  // The radius is 0.05, so the sphere reaches the floor while its centre is below 0.05. Each row
  // starts from the one before: 0.02 enters, 0.01 and 0.03 stay inside silently, 0.4 leaves, and
  // 0.0 enters again.
  const std::pair<float, std::vector<bool>> moves[] = {
      {0.5f, {}}, {0.02f, {true}}, {0.01f, {}}, {0.03f, {}}, {0.4f, {false}}, {0.4f, {}}, {0.0f, {true}}};
  for (const auto& [y, expected] : moves) {
    SCOPED_TRACE(y);
    placeAt(y);
    events.clear();
    RunCollecting(kStep);
    std::vector<bool> got;
    for (const TriggerEvent& e : events) got.push_back(e.enter);
    EXPECT_EQ(got, expected);
  }
}

// The left sphere spans x = -1.3 to -0.7, inside the box, and the right one 4.7 to 5.3, outside
// it. The event must name the child that overlaps, not just the body.
TEST_F(Triggers, EveryChildOfACompoundIsItsOwnPair) {
  const ColliderId volume = world.AddCollider(world.CreateBody(At({0, 0, 0}, BodyType::Static)),
                                              Box({2, 2, 2}, 0, true));
  BodySettings s = At({0, 0, 0});
  s.useGravity = false;
  const BodyId body = world.CreateBody(s);
  ColliderSettings left = Sphere(0.3f);
  left.localPosition = {-1, 0, 0};
  ColliderSettings right = Sphere(0.3f);
  right.localPosition = {5, 0, 0};  // outside the volume
  const ColliderId inside = world.AddCollider(body, left);
  world.AddCollider(body, right);
  RunCollecting(0.04f);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].a == inside || events[0].b == inside);
  EXPECT_TRUE(events[0].a == volume || events[0].b == volume);
}

struct Queries : World {
  ColliderId near, far, trigger, masked;
  void SetUp() override {
    // Along +z from the origin: a trigger at 2, a solid on layer 3 at 4, a solid at 6, a solid at 8.
    auto make = [&](float z, int layer, bool isTrigger) {
      return world.AddCollider(world.CreateBody(At({0, 0, z}, BodyType::Static)), Box({1, 1, 0.5f}, layer, isTrigger));
    };
    // The order of these calls matters, because the overlap tests expect the ids in it. With a
    // half depth of 0.5 the front faces lie at z = 1.5, 3.5, 5.5 and 7.5.
    trigger = make(2, 0, true);
    masked = make(4, 3, false);
    near = make(6, 0, false);
    far = make(8, 0, false);
  }
};

TEST_F(Queries, RaycastFindsTheClosestHitThatTheMaskAndTriggerRuleAllow) {
  struct Case {
    std::uint32_t mask;
    QueryTriggerInteraction rule;
    bool globalHitsTriggers;
    const ColliderId* expected;
    float distance;
  };
  // UseGlobal follows the world's setting, while Ignore and Collide override it, which the rows
  // show by setting it the opposite way. Dropping layer 3 from the mask moves the first solid hit
  // from 3.5 to 5.5.
  const Case cases[] = {
      {kAll, QueryTriggerInteraction::UseGlobal, true, &trigger, 1.5f},
      {kAll, QueryTriggerInteraction::UseGlobal, false, &masked, 3.5f},
      {kAll, QueryTriggerInteraction::Ignore, true, &masked, 3.5f},
      {kAll & ~(1u << 3), QueryTriggerInteraction::Ignore, true, &near, 5.5f},
      {kAll & ~(1u << 3), QueryTriggerInteraction::Collide, false, &trigger, 1.5f},
  };
  for (const Case& c : cases) {
    world.SetQueriesHitTriggers(c.globalHitsTriggers);
    const auto hit = world.Raycast({0, 0, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity(), c.mask, c.rule);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, *c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-4f);
  }
}

TEST_F(Queries, RaycastStopsAtItsLength) {
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 3.4f, 1u << 3, QueryTriggerInteraction::Ignore));
  EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 3.6f, 1u << 3, QueryTriggerInteraction::Ignore));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, -1}, 100, kAll, QueryTriggerInteraction::Collide));
}

TEST_F(Queries, RaycastAllGivesEveryColliderNearestFirst) {
  const auto hits = world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, kAll, QueryTriggerInteraction::Ignore);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, masked);
  EXPECT_EQ(hits[1].collider, near);
  EXPECT_EQ(hits[2].collider, far);
}

TEST_F(Queries, OverlapsListCollidersInCreationOrder) {
  // The sphere covers z = 3.8 to 6.2. It cuts the boxes at 3.5 to 4.5 and 5.5 to 6.5, and misses
  // the one ending at 2.5 and the one starting at 7.5.
  const auto sphere = world.OverlapSphere({0, 0, 5}, 1.2f, kAll, QueryTriggerInteraction::Collide);
  EXPECT_EQ(sphere, (std::vector<ColliderId>{masked, near}));
  const auto wide = world.OverlapBox({0, 0, 5}, {0.5f, 0.5f, 4}, math::Identity(), kAll, QueryTriggerInteraction::Collide);
  EXPECT_EQ(wide, (std::vector<ColliderId>{trigger, masked, near, far}));
  const auto filtered =
      world.OverlapBox({0, 0, 5}, {0.5f, 0.5f, 4}, math::Identity(), kAll & ~(1u << 3), QueryTriggerInteraction::Ignore);
  EXPECT_EQ(filtered, (std::vector<ColliderId>{near, far}));
  // Turned a quarter about y, the long box lies along x and meets nothing but the slab at z = 6.
  const auto turned = world.OverlapBox({0, 0, 6}, {0.5f, 0.5f, 4}, math::AngleAxis(90, {0, 1, 0}), kAll,
                                       QueryTriggerInteraction::Collide);
  EXPECT_EQ(turned, (std::vector<ColliderId>{near}));
}

TEST_F(World, RayHitsTheRightChildOfACompoundAndTheRightTriangleMesh) {
  const BodyId body = world.CreateBody(At({0, 0, 0}, BodyType::Kinematic));
  ColliderSettings a = Box({0.5f, 0.5f, 0.5f});
  a.localPosition = {-2, 0, 0};
  ColliderSettings b = Sphere(0.5f);
  b.localPosition = {2, 0, 0};
  world.AddCollider(body, a);
  const ColliderId right = world.AddCollider(body, b);
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
  mesh->indices = {0, 1, 2, 0, 2, 3};  // clockwise from above: the front faces up
  ColliderSettings ground;
  ground.shape.type = ShapeType::Mesh;
  ground.shape.mesh = mesh;
  // The scale stretches the quad to x and z from -3 to 3; unscaled it would end at 1 and the ray
  // at 2.5 would miss it.
  ground.shape.meshScale = {3, 1, 3};
  const ColliderId plane = world.AddCollider(world.CreateBody(At({0, -5, 0}, BodyType::Static)), ground);

  const auto hit = world.Raycast({2, 5, 0}, {0, -1, 0}, 100, kAll, QueryTriggerInteraction::Ignore);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, right);
  const auto floorHit = world.Raycast({2.5f, 0, 2.5f}, {0, -1, 0}, 100, kAll, QueryTriggerInteraction::Ignore);
  ASSERT_TRUE(floorHit);
  EXPECT_EQ(floorHit->collider, plane);
  EXPECT_NEAR(floorHit->distance, 5, 1e-3f);
  EXPECT_NEAR(floorHit->normal.y, 1, 1e-4f);
  // Seen from below the plane is a back face and is not hit.
  EXPECT_FALSE(world.Raycast({2.5f, -8, 2.5f}, {0, 1, 0}, 2.9f, kAll, QueryTriggerInteraction::Ignore));
}

TEST(PhysicsWorlds, StepIndependentlyAndRepeatExactly) {
  auto build = [](PhysicsWorld& w) {
    const BodyId floor = w.CreateBody(At({0, -0.5f, 0}, BodyType::Static));
    w.AddCollider(floor, Box({10, 0.5f, 10}));
    std::vector<BodyId> balls;
    for (int i = 0; i < 10; ++i) {
      const BodyId b = w.CreateBody(At({0.1f * i, 1.0f + 1.1f * i, 0.05f * i}));
      w.AddCollider(b, Sphere(0.5f));
      balls.push_back(b);
    }
    return balls;
  };
  PhysicsWorld a, b, idle;
  const auto ballsA = build(a);
  const auto ballsB = build(b);
  const auto ballsIdle = build(idle);
  for (int i = 0; i < 100; ++i) {
    a.Step(kStep);
    b.Step(kStep);
  }
  for (std::size_t i = 0; i < ballsA.size(); ++i) {
    const Vec3 pa = a.GetPosition(ballsA[i]);
    const Vec3 pb = b.GetPosition(ballsB[i]);
    // Compared bit by bit, with no tolerance: two worlds built by the same calls must do the same
    // arithmetic in the same order.
    EXPECT_EQ(std::memcmp(&pa, &pb, sizeof(Vec3)), 0) << "ball " << i;
    EXPECT_EQ(idle.GetPosition(ballsIdle[i]), (Vec3{0.1f * i, 1.0f + 1.1f * i, 0.05f * i}));
  }
  // The top ball starts at 1 + 9.9 = 10.9, so being below 10 proves that the compared worlds moved
  // at all.
  EXPECT_LT(a.GetPosition(ballsA[9]).y, 10);
}

TEST_F(World, KinematicMovesCarryVelocityAndTeleportsDoNot) {
  Floor();
  const BodyId box = world.CreateBody(At({0, 0.5f, 0}));
  world.AddCollider(box, Box({0.5f, 0.5f, 0.5f}));
  const BodyId pusher = world.CreateBody(At({-3, 0.5f, 0}, BodyType::Kinematic));
  world.AddCollider(pusher, Box({0.5f, 0.5f, 0.5f}));
  Run(0.5f);
  for (int i = 1; i <= 50; ++i) {
    // The target is worked out from the start position, so rounding does not add up over the 50
    // moves. The following step carries out each 0.06 m, which makes the velocity 0.06 / 0.02 = 3
    // m/s.
    world.MoveKinematic(pusher, {-3 + 0.06f * i, 0.5f, 0}, math::Identity());
    world.Step(kStep);
  }
  EXPECT_NEAR(world.GetPosition(pusher).x, 0, 1e-4f);
  EXPECT_NEAR(world.GetVelocity(pusher).x, 3, 1e-3f);
  // The pusher's face ends at x = 0.5 and the box reaches 0.5 from its own centre, so it is shoved
  // to about 1; 0.9 leaves room for a little overlap.
  EXPECT_GT(world.GetPosition(box).x, 0.9f);
  // Taken as a movement, this jump of 30 m in one step would mean a velocity of 1500 m/s.
  world.SetPose(pusher, {30, 0.5f, 0}, math::Identity());
  world.Step(kStep);
  EXPECT_EQ(world.GetVelocity(pusher), Vec3(0));
  EXPECT_EQ(world.GetPosition(pusher).x, 30);
}

TEST_F(World, KinematicToDynamicStartsFalling) {
  Floor();
  const BodyId b = world.CreateBody(At({0, 3, 0}, BodyType::Kinematic));
  world.AddCollider(b, Sphere(0.5f));
  Run(0.5f);
  EXPECT_EQ(world.GetPosition(b).y, 3);
  // The body keeps its id and collider and just changes type. The fall of 2.5 m takes about 0.7 s,
  // so 2 s also covers coming to rest.
  world.SetBodyType(b, BodyType::Dynamic);
  Run(2);
  EXPECT_NEAR(world.GetPosition(b).y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace engine
