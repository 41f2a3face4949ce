// The stock walker on a small rig over a floor, stepped frame by frame: the turn towards the move and
// the animator's amounts, the ground check, the root motion's velocity, crouching under a low ceiling
// and jumping.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Assets.h"
#include "engine/services/ServicesRegistration.h"
#include "engine/services/ThirdPersonCharacter.h"
#include "tests/support/TestContent.h"

namespace {

using namespace engine;

constexpr double kDt = 1.0 / 60;

/// The walker's parameters, one still state and one that walks 1 m/s by root motion.
constexpr const char* kWalkerController = R"({
  "parameters": [ { "name": "Forward", "type": "float" }, { "name": "Turn", "type": "float" },
                  { "name": "Crouch", "type": "bool" }, { "name": "OnGround", "type": "bool", "default": true },
                  { "name": "Jump", "type": "float" }, { "name": "Walking", "type": "bool" } ],
  "layers": [ { "name": "Base", "default": "Still", "states": [
    { "name": "Still", "clip": "anim:Still", "transitions": [ { "to": "Walk", "when": [["Walking", true]], "duration": 0 } ] },
    { "name": "Walk", "clip": "anim:Walk" } ] } ] })";

struct WalkerTest : ::testing::Test {
  oaktest::TempContent content;
  std::unique_ptr<Runtime> rt = oaktest::MakeRuntime();
  LogCapture log;

  WalkerTest() {
    Log::SetEchoToStderr(false);
    auto& registry = reflect::Registry::Global();
    RegisterPhysicsTypes(registry);
    RegisterAnimTypes(registry);
    RegisterServiceTypes(registry);
    PhysicsSystem::Install(*rt);
    AnimSystem::Current();
    content.Write("anim/clips/Still.json", R"({ "length": 1, "loop": true })");
    content.Write("anim/clips/Walk.json",
                  R"({ "length": 1, "loop": true, "root": { "times": [0, 1], "position": [[0, 0, 0], [0, 0, 1]] } })");
    content.Write("anim/controllers/Walker.json", kWalkerController);
  }
  ~WalkerTest() override { Log::SetEchoToStderr(true); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(kDt);
  }

  static GameObject* Box(const char* name, Vec3 center, Vec3 size) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(center);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
  }
  static GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {20, 1, 20}); }

  /// A character standing at the origin facing +z, off the rays' "Default" layer.
  ThirdPersonCharacter* Character() {
    GameObject* go = GameObject::Create("Character");
    go->SetLayer(2);
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(Assets::Current().Get<AnimatorController>("Walker"));
    go->AddComponent<Rigidbody>()->mass = 40;
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->center = {0, 0.8f, 0};
    capsule->radius = 0.25f;
    capsule->height = 1.6f;
    auto* walker = go->AddComponent<ThirdPersonCharacter>();
    walker->groundMask = 1;
    return walker;
  }
  /// Calls Move every frame for `n` frames.
  void Walk(ThirdPersonCharacter* walker, Vec3 move, int n, bool crouch = false) {
    for (int i = 0; i < n; ++i) {
      walker->Move(move, crouch, false);
      rt->Frame(kDt);
    }
  }
  static float Yaw(const ThirdPersonCharacter* walker) { return walker->GetTransform()->GetEulerAngles().y; }
  static Animator& AnimatorOf(ThirdPersonCharacter* walker) { return *walker->GetGameObject()->GetComponent<Animator>(); }
};

// The body turns towards the move until it faces it; on the way the turn amount is the move's heading
// from the body's forward, and the animator's "Forward" follows the forward part of the move.
TEST_F(WalkerTest, TurnsTowardsTheMoveAndFeedsTheAnimatorItsAmounts) {
  struct Case {
    Vec3 move;
    float firstTurn;  ///< radians, seen on the first Move
    float finalYaw;   ///< degrees
  };
  const float pi = 3.14159265f;
  const Case cases[] = {
      {{1, 0, 0}, pi / 2, 90},      // to the right
      {{-1, 0, 0}, -pi / 2, 270},   // to the left
      {{0, 0, -1}, pi, 180},        // behind: the turn goes right about
      {{3, 0, 3}, pi / 4, 45},      // a long move counts as one of length 1
  };
  Floor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finalYaw);
    ThirdPersonCharacter* walker = Character();
    Frames(1);
    walker->Move(c.move, false, false);
    // Straight behind, either way about is the same turn.
    EXPECT_NEAR(c.firstTurn == pi ? std::abs(walker->TurnAmount()) : walker->TurnAmount(), c.firstTurn, 1e-4f);
    EXPECT_LT(walker->ForwardAmount(), 0.75f);
    Walk(walker, c.move, 120);
    EXPECT_NEAR(std::fmod(Yaw(walker) + 360, 360), c.finalYaw, 1.0f);
    EXPECT_NEAR(walker->ForwardAmount(), 1, 1e-3f);
    EXPECT_NEAR(walker->TurnAmount(), 0, 0.02f);
    EXPECT_NEAR(AnimatorOf(walker).GetFloat("Forward"), 1, 0.01f);
    EXPECT_NEAR(AnimatorOf(walker).GetFloat("Turn"), 0, 0.05f);
    rt->DestroyImmediate(walker->GetGameObject());
  }
}

TEST_F(WalkerTest, StandingStillKeepsItsHeadingAndTellsTheAnimatorSo) {
  Floor();
  ThirdPersonCharacter* walker = Character();
  walker->GetTransform()->SetEulerAngles({0, 30, 0});
  Walk(walker, Vec3(0), 30);
  EXPECT_NEAR(Yaw(walker), 30, 1e-3f);
  EXPECT_EQ(walker->ForwardAmount(), 0);
  EXPECT_EQ(AnimatorOf(walker).GetFloat("Forward"), 0);
  EXPECT_EQ(AnimatorOf(walker).speed, 1.0f);
}

TEST_F(WalkerTest, FindsTheGroundBelowItsFeetAndFallsFasterWithout) {
  GameObject* floor = Floor();
  ThirdPersonCharacter* walker = Character();
  Walk(walker, Vec3(0), 10);
  EXPECT_TRUE(walker->IsGrounded());
  EXPECT_TRUE(AnimatorOf(walker).GetBool("OnGround"));
  EXPECT_TRUE(AnimatorOf(walker).applyRootMotion);

  rt->DestroyImmediate(floor);
  Walk(walker, Vec3(0), 30);
  EXPECT_FALSE(walker->IsGrounded());
  EXPECT_FALSE(AnimatorOf(walker).GetBool("OnGround"));
  EXPECT_FALSE(AnimatorOf(walker).applyRootMotion);
  const float vy = walker->GetGameObject()->GetComponent<Rigidbody>()->GetVelocity().y;
  // Half a second of twice the world's gravity, not once.
  EXPECT_LT(vy, -9.81f * 0.5f * 1.5f);
  EXPECT_NEAR(AnimatorOf(walker).GetFloat("Jump"), vy, 0.5f);
}

// Grounded, the body travels at the animation's root speed (1 m/s here) times the multiplier.
TEST_F(WalkerTest, RootMotionSetsTheHorizontalVelocityScaledByTheMultiplier) {
  Floor();
  for (float multiplier : {1.0f, 2.0f, 0.0f}) {
    SCOPED_TRACE(multiplier);
    ThirdPersonCharacter* walker = Character();
    walker->moveSpeedMultiplier = multiplier;
    AnimatorOf(walker).SetBool("Walking", true);
    Walk(walker, {0, 0, 1}, 60);
    const Vec3 start = walker->GetTransform()->GetPosition();
    Walk(walker, {0, 0, 1}, 60);
    EXPECT_NEAR(walker->GetGameObject()->GetComponent<Rigidbody>()->GetVelocity().z, multiplier, 0.02f);
    // Travelled, less what the floor's friction takes within each step.
    EXPECT_NEAR(walker->GetTransform()->GetPosition().z - start.z, multiplier, 0.1f * multiplier + 1e-3f);
    EXPECT_NEAR(walker->GetTransform()->GetPosition().x, 0, 1e-3f);
    rt->DestroyImmediate(walker->GetGameObject());
  }
}

TEST_F(WalkerTest, CrouchingShortensTheCapsuleAndALowCeilingKeepsItDown) {
  Floor();
  ThirdPersonCharacter* walker = Character();
  auto* capsule = walker->GetGameObject()->GetComponent<CapsuleCollider>();
  Walk(walker, Vec3(0), 5, true);
  EXPECT_TRUE(walker->IsCrouching());
  EXPECT_TRUE(AnimatorOf(walker).GetBool("Crouch"));
  EXPECT_FLOAT_EQ(capsule->height, 0.8f);
  EXPECT_FLOAT_EQ(capsule->center.y, 0.4f);

  // A shelf at 1.2 m: crouched under it the walker cannot stand up.
  GameObject* shelf = Box("Shelf", {0, 1.3f, 0}, {2, 0.2f, 2});
  Walk(walker, Vec3(0), 5, false);
  EXPECT_TRUE(walker->IsCrouching());
  EXPECT_FLOAT_EQ(capsule->height, 0.8f);

  rt->DestroyImmediate(shelf);
  Walk(walker, Vec3(0), 5, false);
  EXPECT_FALSE(walker->IsCrouching());
  EXPECT_FALSE(AnimatorOf(walker).GetBool("Crouch"));
  EXPECT_FLOAT_EQ(capsule->height, 1.6f);
  EXPECT_FLOAT_EQ(capsule->center.y, 0.8f);
}

TEST_F(WalkerTest, AJumpLeavesTheGroundAndLandsAgain) {
  Floor();
  ThirdPersonCharacter* walker = Character();
  walker->jumpPower = 4;
  walker->groundCheckDistance = 0.02f;  // lands when the feet touch, not when they come near
  Walk(walker, Vec3(0), 10);
  walker->Move(Vec3(0), false, true);
  EXPECT_FALSE(walker->IsGrounded());
  EXPECT_FLOAT_EQ(walker->GetGameObject()->GetComponent<Rigidbody>()->GetVelocity().y, 4);
  Frames(1);
  float highest = 0;
  int airborne = 0;
  for (int i = 0; i < 120 && !walker->IsGrounded(); ++i) {
    walker->Move(Vec3(0), false, false);
    rt->Frame(kDt);
    highest = std::max(highest, walker->GetTransform()->GetPosition().y);
    ++airborne;
  }
  EXPECT_TRUE(walker->IsGrounded());
  // Up at 4 m/s under twice the gravity: about 0.4 m high and 0.4 s in the air.
  EXPECT_NEAR(highest, 4.0f * 4.0f / (2 * 2 * 9.81f), 0.08f);
  EXPECT_NEAR(airborne * kDt, 2 * 4.0 / (2 * 9.81), 0.1);
}

// A crouching walker does not jump.
TEST_F(WalkerTest, NoJumpWhileCrouching) {
  Floor();
  ThirdPersonCharacter* walker = Character();
  Walk(walker, Vec3(0), 5, true);
  walker->Move(Vec3(0), true, true);
  EXPECT_TRUE(walker->IsGrounded());
  EXPECT_LT(walker->GetGameObject()->GetComponent<Rigidbody>()->GetVelocity().y, 0.5f);
}

TEST_F(WalkerTest, WithoutAnAnimatorItSaysSoOnceAndDoesNothing) {
  GameObject* go = GameObject::Create("Bare");
  go->AddComponent<Rigidbody>();
  auto* walker = go->AddComponent<ThirdPersonCharacter>();
  walker->Move({1, 0, 0}, false, false);
  walker->Move({1, 0, 0}, false, false);
  EXPECT_EQ(log.Count("ThirdPersonCharacter 'Bare': needs an Animator and a Rigidbody on its object; it will not move"), 1);
  EXPECT_EQ(go->GetTransform()->GetEulerAngles().y, 0);
}

}  // namespace
