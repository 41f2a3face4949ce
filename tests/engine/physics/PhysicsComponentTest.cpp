// Rigid bodies and colliders on scene objects, stepped by the frame loop with its fixed clock.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {
namespace {

constexpr double kFrame = 0.02;  // one fixed step per frame

/// Writes every physics callback it gets as "<object> <event> <other object>" (with " outside" if it
/// came outside a fixed step).
class Recorder final : public Behaviour {
 public:
  // Not owned. It has to be set before the first callback, because Write uses it unchecked;
  // Object() does so right after adding the component.
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider& other) override { Write("enter", other.GetName()); }
  void OnTriggerExit(Collider& other) override { Write("exit", other.GetName()); }
  void OnCollisionEnter(const Collision& c) override {
    Write("hit", c.collider->GetName());
    lastCollision = c;
  }
  // A copy, so a test can look at the contact after the step that reported it.
  Collision lastCollision;

 private:
  void Write(const char* what, const std::string& other) {
    log->push_back(GetName() + " " + what + " " + other + (Time::InFixedStep() ? "" : " outside"));
  }
};

// GoogleTest builds a new fixture for each test, so each one gets its own runtime and event list.
// The runtime has to be declared before the physics system, which is installed into it.
struct Scene3D : ::testing::Test {
  std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();
  PhysicsSystem& physics = PhysicsSystem::Install(*runtime);
  std::vector<std::string> events;

  // Places the object and attaches the recorder before the caller adds colliders or a body, so
  // physics meets the object where it belongs and no early event is missed.
  GameObject* Object(const std::string& name, Vec3 position, bool record = false) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(position);
    if (record) go->AddComponent<Recorder>()->log = &events;
    return go;
  }
  // The box is 1 high and centred at -0.5, so its top lies at y = 0. A body at rest on it
  // therefore has its centre at its own half height.
  GameObject* Floor(bool record = false) {
    GameObject* floor = Object("Floor", {0, -0.5f, 0}, record);
    floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
    return floor;
  }
  // The default sphere has radius 0.5, so a ball at rest on the floor sits at y = 0.5. The ball
  // falls unless the test turns gravity off.
  GameObject* Ball(const std::string& name, Vec3 position, bool record = false) {
    GameObject* ball = Object(name, position, record);
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    return ball;
  }
  // Rounds before converting, because a quotient such as 2 / 0.02 may come out just under 100 and
  // a plain cast would lose a frame. Run(1.5) makes 75 frames.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) runtime->Frame(kFrame);
  }
  int Count(const std::string& line) const { return static_cast<int>(std::count(events.begin(), events.end(), line)); }
};

TEST_F(Scene3D, FallingBodyLandsAndRestsOnItsTransform) {
  Floor(true);
  GameObject* ball = Ball("Ball", {0, 4, 0}, true);
  runtime->Frame(kFrame);
  EXPECT_LT(ball->GetTransform()->GetPosition().y, 4);
  Run(4);
  EXPECT_NEAR(ball->GetTransform()->GetPosition().y, 0.5f, 0.02f);
  EXPECT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
  // One line for each object over the whole run: touching the floor while at rest must not report
  // further hits.
  EXPECT_EQ(events, (std::vector<std::string>{"Ball hit Floor", "Floor hit Ball"}));
  const Collision& c = ball->GetComponent<Recorder>()->lastCollision;
  // The ball drops from 4 to 0.5, so it lands at about sqrt(2 * 9.81 * 3.5) = 8.3. The bound of 7
  // leaves room for stepping. The sign is positive because the velocity is the floor's as seen
  // from the ball.
  EXPECT_GT(c.relativeVelocity.y, 7);  // the floor comes up at the ball at about sqrt(2 g 3.5)
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-3f);  // from the floor towards the ball
  // The ball's record describes the other side, and the floor has a collider but no body.
  EXPECT_EQ(c.rigidbody, nullptr);
}

// The zone spans y = 4 to 6. A ball of radius 0.5 dropped from 9 touches it at 6.5 and has left it
// at 3.5, well within two seconds, with nothing below to stop it. No line ends in " outside",
// which also shows when the callbacks came.
TEST_F(Scene3D, TriggersReportOneEnterAndOneExitToBothObjectsInTheFixedStep) {
  GameObject* zone = Object("Zone", {0, 5, 0}, true);
  auto* box = zone->AddComponent<BoxCollider>();
  box->size = {4, 2, 4};
  box->isTrigger = true;
  Ball("Ball", {0, 9, 0}, true);
  Run(2);
  EXPECT_EQ(events, (std::vector<std::string>{"Zone enter Ball", "Ball enter Zone", "Zone exit Ball", "Ball exit Zone"}));
}

TEST_F(Scene3D, DisablingOrDestroyingEndsOverlapsAtOnce) {
  GameObject* zone = Object("Zone", {0, 0, 0}, true);
  auto* box = zone->AddComponent<BoxCollider>();
  box->size = {4, 4, 4};
  box->isTrigger = true;
  GameObject* ball = Ball("Ball", {0, 0, 0});
  // Without gravity the ball stays inside the zone, so an exit can only come from what the test
  // does to it.
  ball->GetComponent<Rigidbody>()->useGravity = false;
  runtime->Frame(kFrame);
  ASSERT_EQ(events, (std::vector<std::string>{"Zone enter Ball"}));

  // No frame runs between this call and the check, so the exit has to be delivered from within
  // SetEnabled. Switching back on reports the new overlap at the next step.
  ball->GetComponent<SphereCollider>()->SetEnabled(false);
  EXPECT_EQ(events.back(), "Zone exit Ball outside");  // at once, in the caller
  ball->GetComponent<SphereCollider>()->SetEnabled(true);
  runtime->Frame(kFrame);
  EXPECT_EQ(events.back(), "Zone enter Ball");

  ball->SetActive(false);
  EXPECT_EQ(events.back(), "Zone exit Ball outside");
  ball->SetActive(true);
  runtime->Frame(kFrame);
  EXPECT_EQ(events.back(), "Zone enter Ball");

  // Unlike the two cases above, the exit is looked for after a frame. It still arrives outside the
  // fixed step.
  Destroy(ball);
  runtime->Frame(kFrame);
  EXPECT_EQ(events.back(), "Zone exit Ball outside");
  // Three ways of leaving, three exits. With the three enters that makes the six events counted
  // below, and the extra frames must add none.
  EXPECT_EQ(Count("Zone exit Ball outside"), 3);
  Run(0.2);
  EXPECT_EQ(events.size(), 6u);
}

TEST_F(Scene3D, MovingATransformTeleportsItsBody) {
  Floor();
  GameObject* ball = Ball("Ball", {0, 0.5f, 0});
  // Three seconds let the ball come to rest first, so the move also has to set a resting body in
  // motion again.
  Run(3);
  ball->GetTransform()->SetPosition({5, 3, 0});
  runtime->Frame(kFrame);
  const Vec3 p = ball->GetTransform()->GetPosition();
  EXPECT_NEAR(p.x, 5, 1e-4f);
  EXPECT_LT(p.y, 3);
  // One step from rest falls about 9.81 * 0.02 * 0.02 = 0.004, so the height is just under 3.
  // Falling from the old place would give a value near 0.5.
  EXPECT_GT(p.y, 2.9f);  // falling from its new place
  Run(2);
  EXPECT_NEAR(ball->GetTransform()->GetPosition().y, 0.5f, 0.02f);
}

// The cart has a body but no collider of its own; its shape comes from the two children.
TEST_F(Scene3D, ChildCollidersMakeOneCompoundBody) {
  Floor();
  GameObject* cart = Object("Cart", {0, 2, 0});
  auto* body = cart->AddComponent<Rigidbody>();
  // Box and sphere touch the floor differently, so rotation is frozen to keep the cart level.
  body->constraints = RigidbodyConstraints::FreezeRotation;
  // Children are placed in world coordinates and parented afterwards. Parenting keeps their world
  // position, so they hang 2 to either side at the height of the cart.
  GameObject* left = Object("Left", {-2, 2, 0});
  left->GetTransform()->SetParent(cart->GetTransform());
  left->AddComponent<BoxCollider>();
  GameObject* right = Object("Right", {2, 2, 0});
  right->GetTransform()->SetParent(cart->GetTransform());
  right->AddComponent<SphereCollider>();
  EXPECT_EQ(left->GetComponent<BoxCollider>()->AttachedRigidbody(), body);
  Run(2);
  // Both children rest on the floor, carried by the one body.
  EXPECT_NEAR(cart->GetTransform()->GetPosition().y, 0.5f, 0.03f);
  EXPECT_NEAR(right->GetTransform()->GetPosition().x, 2, 1e-3f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, hit));
  // A hit names the child's collider, but the body of the parent that carries it.
  EXPECT_EQ(hit.collider, right->GetComponent<SphereCollider>());
  EXPECT_EQ(hit.rigidbody, body);
  // The floor has no Rigidbody and is not counted.
  EXPECT_EQ(physics.BodyCount(), 1);

  // Without its body the children are static where they are.
  body->SetEnabled(false);
  // No frame has run since the body was disabled, so the children have to be released at once.
  EXPECT_EQ(left->GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
  ASSERT_TRUE(Physics::Raycast({-2, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, left->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
}

// Along z stand the sensor (1, a trigger), the hidden box (2, on "Ignore Raycast"), the pool (3,
// on "Water") and the wall (6). Each ray starts at -2 and rules out a little more, so the nearest
// remaining object shows which filter worked.
TEST_F(Scene3D, QueriesFollowLayersAndTheTriggerRule) {
  const int water = LayerMask::NameToLayer("Water");
  ASSERT_EQ(water, 4);
  GameObject* pool = Object("Pool", {0, 0, 3});
  pool->SetLayer(water);
  pool->AddComponent<BoxCollider>();
  GameObject* sensor = Object("Sensor", {0, 0, 1});
  auto* sensorBox = sensor->AddComponent<BoxCollider>();
  sensorBox->isTrigger = true;
  GameObject* wall = Object("Wall", {0, 0, 6});
  wall->AddComponent<BoxCollider>();
  GameObject* hidden = Object("Hidden", {0, 0, 2});
  hidden->SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
  hidden->AddComponent<BoxCollider>()->size = {1, 1, 0.2f};

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, -2}, {0, 0, 1}, hit));  // default: not "Ignore Raycast", triggers per global
  EXPECT_EQ(hit.transform, sensor->GetTransform());
  ASSERT_TRUE(Physics::Raycast({0, 0, -2}, {0, 0, 1}, hit, Physics::kInfinity, Physics::kDefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.transform, pool->GetTransform());
  // A mask that inverts "Water" alone would bring "Ignore Raycast" back in, and the ray would stop
  // at the hidden box, so both names are listed.
  const int notWater = ~LayerMask::GetMask({"Water", "Ignore Raycast"});
  ASSERT_TRUE(Physics::Raycast({0, 0, -2}, {0, 0, 1}, hit, Physics::kInfinity, notWater, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.transform, wall->GetTransform());
  // The wall's near face is at 6 - 0.5 = 5.5, which is 7.5 from the start at -2.
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  // Changes the global rule. The next ray passes no rule of its own, so it now goes through the
  // sensor to the pool.
  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, -2}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.transform, pool->GetTransform());

  // The second argument holds half sizes: z reaches from -1 to 7 and takes in all four boxes. With
  // 4 as the full length it would end at 5, short of the wall.
  const auto all = Physics::OverlapBox({0, 0, 3}, {0.2f, 0.2f, 4}, math::Identity(), Physics::kAllLayers,
                                       QueryTriggerInteraction::Collide);
  ASSERT_EQ(all.size(), 4u);  // in the order they were enabled
  EXPECT_EQ(all[0]->GetGameObject(), pool);
  EXPECT_EQ(all[1]->GetGameObject(), sensor);
  EXPECT_EQ(all[2]->GetGameObject(), wall);
  EXPECT_EQ(all[3]->GetGameObject(), hidden);
  // The sphere reaches all four boxes as well, so the single result is the work of the layer mask.
  const auto water2 = Physics::OverlapSphere({0, 0, 3}, 5, LayerMask::GetMask({"Water"}));
  ASSERT_EQ(water2.size(), 1u);
  EXPECT_EQ(water2[0]->GetGameObject(), pool);
  // The pool, the hidden box and the wall remain; the sensor drops out as a trigger.
  EXPECT_EQ(Physics::RaycastAll({0, 0, -2}, {0, 0, 1}, 100, Physics::kAllLayers, QueryTriggerInteraction::Ignore).size(), 3u);
}

TEST_F(Scene3D, LayerCollisionRulesApplyToBodies) {
  const int water = LayerMask::NameToLayer("Water");
  Floor()->SetLayer(water);
  GameObject* ball = Ball("Ball", {0, 2, 0});
  // The rule is set as (0, water) and asked for as (water, 0), since the order of the pair must
  // not matter. The ball stays on layer 0.
  Physics::IgnoreLayerCollision(0, water);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(water, 0));
  Run(1.5);
  // In 1.5 seconds the ball falls about 11, far below a floor that would have held it at 0.5.
  EXPECT_LT(ball->GetTransform()->GetPosition().y, -2);
}

TEST_F(Scene3D, FieldsSetInCodeTakeEffectBeforeTheNextCall) {
  GameObject* ball = Ball("Ball", {0, 5, 0});
  auto* rb = ball->GetComponent<Rigidbody>();
  // These are plain members with no setter to react to the change, so the next method call on the
  // body has to pick up their new values.
  rb->useGravity = false;
  rb->constraints = static_cast<RigidbodyConstraints>(116);  // all rotations and the height
  rb->SetVelocity({1, 5, 0});
  // The frozen height removes the y part of the velocity straight away, without a step.
  EXPECT_EQ(rb->GetVelocity(), (Vec3{1, 0, 0}));
  // Impulses in the body's own axes: turned a quarter right, its forward is world +x.
  rb->constraints = RigidbodyConstraints::None;
  ball->GetTransform()->SetEulerAngles({0, 90, 0});
  rb->SetVelocity({0, 0, 0});
  // Turning the transform does not by itself promise that the body has turned. This hands the new
  // rotation over before the impulse is converted from the body's axes.
  Physics::SyncTransforms();
  rb->AddRelativeForce({0, 0, 2}, ForceMode::Impulse);
  runtime->Frame(kFrame);
  // An impulse of 2 on the default mass of 1 gives a speed of 2, along world x after the quarter
  // turn.
  EXPECT_NEAR(rb->GetVelocity().x, 2, 1e-4f);
  EXPECT_NEAR(rb->GetVelocity().z, 0, 1e-4f);
}

TEST_F(Scene3D, ManualSteppingAndALocalWorldForAPreview) {
  // From here on frames do not step physics; the test steps each world itself.
  Physics::SetAutoSimulation(false);
  runtime->CreateScene("Main");
  // The new slot gives this scene a physics world of its own, apart from the default one.
  Scene* preview = runtime->CreateScene("Preview", "", runtime->NewPhysicsWorldSlot());
  const PhysicsScene local = Physics::GetPhysicsScene(*preview);
  ASSERT_TRUE(local.IsValid());
  EXPECT_NE(local, Physics::DefaultPhysicsScene());

  GameObject* real = Ball("Real", {0, 10, 0});
  // The ghost gets its collider before the move and its body after it. Both have to end up in the
  // preview world for the steps below to carry it.
  GameObject* ghost = Object("Ghost", {0, 10, 0});
  ghost->AddComponent<SphereCollider>();
  runtime->MoveToScene(ghost, preview);
  auto* ghostBody = ghost->AddComponent<Rigidbody>();
  // Both bodies start from the same place with the same impulse, so any difference between them
  // comes from which world was stepped.
  ghostBody->AddForce({0, 20, 15}, ForceMode::Impulse);
  real->GetComponent<Rigidbody>()->AddForce({0, 20, 15}, ForceMode::Impulse);

  Run(1);  // no automatic steps
  EXPECT_EQ(real->GetTransform()->GetPosition(), (Vec3{0, 10, 0}));
  EXPECT_EQ(ghost->GetTransform()->GetPosition(), (Vec3{0, 10, 0}));

  // Thirty steps of the preview world alone, inside one frame's code.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(local.Simulate(0.02f));
  // 30 steps of 0.02. The ghost should be at z = 15 * 0.6 = 9 and y = 10 + 12 - 1.77 = 20.23. The
  // height has a wider tolerance because fixed steps only approximate the curve of a fall, while z
  // moves at constant speed.
  const float t = 0.6f;
  const Vec3 p = ghost->GetTransform()->GetPosition();
  EXPECT_NEAR(p.z, 15 * t, 1e-3f);
  EXPECT_NEAR(p.y, 10 + 20 * t - 0.5f * 9.81f * t * t, 0.1f);
  EXPECT_EQ(real->GetTransform()->GetPosition(), (Vec3{0, 10, 0}));

  // Steps the default world alone: the real ball moves 15 * 0.02 = 0.3, and the ghost stays
  // exactly where it was.
  Physics::Simulate(0.02f);
  EXPECT_NEAR(real->GetTransform()->GetPosition().z, 15 * 0.02f, 1e-4f);
  EXPECT_EQ(ghost->GetTransform()->GetPosition(), p);

  // The handle outlives the world it refers to. Once the scene is gone it must report itself
  // invalid, and Simulate must return false.
  runtime->UnloadSceneNow(preview);
  EXPECT_FALSE(local.IsValid());
  EXPECT_FALSE(local.Simulate(0.02f));
}

TEST_F(Scene3D, ABodyAddedUnderStaticCollidersTakesThemAlong) {
  Floor();
  GameObject* crate = Object("Crate", {0, 3, 0});
  crate->AddComponent<BoxCollider>();
  Run(0.5);
  // An exact comparison works here because a collider without a body is never moved by the steps.
  EXPECT_EQ(crate->GetTransform()->GetPosition().y, 3);  // static, hanging
  // The collider is already in the world as a static one. It has to pass to the new body, or the
  // crate would fall through the floor or not move.
  crate->AddComponent<Rigidbody>();
  Run(2);
  EXPECT_NEAR(crate->GetTransform()->GetPosition().y, 0.5f, 0.03f);
}

TEST_F(Scene3D, ComponentsComeFromSceneData) {
  // Components are looked up by the type names in the data, so the types have to be registered
  // before the builder runs.
  reflect::RegisterCoreTypes(reflect::Registry::Global());
  RegisterPhysicsTypes(reflect::Registry::Global());
  const auto objects = reflect::Json::parse(R"([
    {"id": "ground", "name": "Ground", "layer": "Water", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "engine::BoxCollider", "size": [20, 1, 20]}]},
    {"id": "ball", "name": "Ball", "transform": {"position": [0, 3, 0]},
     "components": [{"type": "engine::SphereCollider", "radius": 0.25, "isTrigger": false},
                    {"type": "engine::Rigidbody", "mass": 2, "constraints": ["FreezeRotation"]}]}
  ])");
  reflect::LoadContext ctx("scene.json");
  SceneBuilder builder(ctx);
  // Building is split up: Step is repeated until it returns true, references are resolved once the
  // objects exist, and only then are the roots taken out and brought to life in the runtime.
  builder.Begin(objects, "/objects");
  while (!builder.Step(100)) {
  }
  builder.ResolveReferences();
  ASSERT_FALSE(ctx.HasErrors()) << ctx.Errors()[0].Format();
  const std::vector<GameObject*> roots = builder.TakeRoots();
  runtime->GoLive(roots);
  ASSERT_EQ(roots.size(), 2u);
  // The layer was given by name and has to arrive as its number.
  EXPECT_EQ(roots[0]->GetLayer(), 4);
  auto* body = roots[1]->GetComponent<Rigidbody>();
  EXPECT_EQ(body->mass, 2);
  EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeRotation);
  Run(2);
  // The ball comes to rest at the radius given in the data, 0.25, not at the default 0.5, so the
  // field did reach the physics shape.
  EXPECT_NEAR(roots[1]->GetTransform()->GetPosition().y, 0.25f, 0.02f);
}

}  // namespace
}  // namespace engine
