// The character motor on a body over a test floor, stepped frame by frame: ground rays and their
// averages, grounded and airborne handling, jumps and landings, forward blocking, turning and leaning,
// the animator's parameters and the horizontal velocity it hands the body.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ik/GrounderFBBIK.h"
#include "engine/physics/Physics.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace playertest {
namespace {

using Tavik::CharacterController;

/// Calls the motor's Move once a frame, as the player input does.
class Driver final : public Behaviour {
 public:
  Vec3 move{0};
  bool jump = false;
  void Update() override {
    GetGameObject()->GetComponent<CharacterController>()->Move(move, jump);
    jump = false;
  }
};

struct MotorTest : PlayerTest {
  CharacterController* motor = nullptr;
  Driver* driver = nullptr;
  Rigidbody* body = nullptr;
  Animator* animator = nullptr;

  void Make(Vec3 position = {0, 0, 0}, std::shared_ptr<Tavik::Grounder> grounder = MakeGrounder()) {
    motor = Character(position, std::move(grounder));
    driver = motor->GetGameObject()->AddComponent<Driver>();
    body = motor->GetGameObject()->GetComponent<Rigidbody>();
    animator = motor->GetGameObject()->GetComponent<Animator>();
  }
  Transform& T() const { return *motor->GetTransform(); }
  float Heading() const {
    const Vec3 f = T().Forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
  }
};

TEST_F(MotorTest, ZeroMoveKeepsTheHeadingAndStandsOnTheFloor) {
  Floor();
  Make({0, 0.05f, 0});
  T().SetEulerAngles({0, 30, 0});
  Frames(30);
  EXPECT_NEAR(Heading(), 30, 1e-3f);
  EXPECT_TRUE(Near(motor->m_MoveDirection, T().Forward()));
  EXPECT_FLOAT_EQ(animator->GetFloat("AngleDeltaRad"), 0);
  EXPECT_TRUE(motor->m_IsGrounded);
  EXPECT_NEAR(T().GetPosition().y, 0, 1e-3f) << "glides down onto the floor";
  EXPECT_EQ(body->constraints, static_cast<RigidbodyConstraints>(116));
  EXPECT_TRUE(Near(body->GetVelocity(), {0, 0, 0}));
}

TEST_F(MotorTest, LongMovesCountAsLengthOne) {
  // Two characters side by side, one asked for a move three times as long: they do the same.
  Floor();
  Make({-2, 0, 0});
  CharacterController* first = motor;
  Driver* firstDriver = driver;
  Make({2, 0, 0});
  firstDriver->move = math::Normalize(Vec3(1, 0, 1));
  driver->move = Vec3(3, 0, 3);
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    ASSERT_NEAR(first->m_ForwardAmount, motor->m_ForwardAmount, 1e-5f) << "frame " << i;
    ASSERT_NEAR(first->m_TurnAmount, motor->m_TurnAmount, 1e-5f);
  }
  EXPECT_TRUE(Near(first->GetTransform()->Forward(), motor->GetTransform()->Forward(), 1e-4f));
  EXPECT_TRUE(Near(first->GetTransform()->GetPosition() + Vec3(4, 0, 0), T().GetPosition(), 1e-3f));
  EXPECT_LE(motor->m_ForwardAmount, 1.0f);
}

TEST_F(MotorTest, TurnsOnTheSpotAtTheStationaryRateAndReportsTheSharpTurnAngle) {
  Floor();
  Make();
  Frames(1);
  driver->move = {1, 0, 0};  // to the right of a body facing +z
  Frames(1);
  // Turn amount pi/2 at forward amount 0: pi/2 * 180 * 0.02 degrees in the frame.
  EXPECT_NEAR(motor->m_TurnAmount, 1.5707963f, 1e-5f);
  EXPECT_NEAR(Heading(), 1.5707963f * 180 * 0.02f, 1e-3f);
  EXPECT_NEAR(motor->m_AngleDiff, 90 - Heading(), 1e-3f);
  EXPECT_NEAR(animator->GetFloat("AngleDeltaRad"), motor->m_AngleDiff * kDegToRad, 1e-6f) << "undamped";
  const float walk = animator->GetFloat("Turn");
  EXPECT_NEAR(walk, 1.5707963f * (1 - std::exp(-0.02f / 0.1f)), 1e-4f) << "damped over 0.1 s";

  driver->move = {-1, 0, -1};  // behind on the left: the angle wraps to the negative side
  Frames(1);
  EXPECT_LT(motor->m_AngleDiff, -90);
  EXPECT_GE(motor->m_AngleDiff, -180);
}

TEST_F(MotorTest, WallAheadBlocksForwardMovementButNotTurning) {
  Floor();
  GameObject* wall = Floor({0, 1, 0.5f}, {4, 2, 0.2f});  // its face 0.4 in front of the body
  wall->SetName("Wall");
  Make();
  driver->move = math::Normalize(Vec3(0.3f, 0, 1));
  Frames(20);
  EXPECT_FALSE(motor->CanMoveForward);
  EXPECT_FALSE(animator->GetBool("CanMove"));
  EXPECT_FLOAT_EQ(motor->m_ForwardAmount, 0);
  EXPECT_NEAR(body->GetVelocity().z, 0, 1e-4f) << "no speed without root motion";
  EXPECT_GT(Heading(), 5) << "it still turns towards the move";
  EXPECT_NEAR(T().GetPosition().z, 0, 1e-3f);
  // Turned away from the wall it goes again.
  driver->move = {1, 0, -1};
  Frames(60);
  EXPECT_TRUE(motor->CanMoveForward);
  EXPECT_GT(motor->m_ForwardAmount, 0.5f);
}

TEST_F(MotorTest, FixedSpeedsWithoutRootMotion) {
  Floor();
  Make();
  struct Case {
    float stick;
    float speed;  // m/s along the body's forward
  };
  const Case cases[] = {
      {0.5f, 2 * 0.5f},  // walk speed below 0.75
      {0.8f, 5 * 0.8f},  // the run range's top (the run amount is far above 1) at 0.75 and more
      {1.0f, 5 * 1.0f},
  };
  for (const Case& c : cases) {
    driver->move = {0, 0, c.stick};
    Frames(3);
    EXPECT_NEAR(body->GetVelocity().z, c.speed, 1e-3f) << c.stick;
    EXPECT_NEAR(motor->m_RunAmount, 100 * c.stick, 1e-3f);
  }
  motor->m_MoveSpeedMultiplier = 3;  // scales root motion only
  Frames(1);
  EXPECT_NEAR(body->GetVelocity().z, 5, 1e-3f);
}

TEST_F(MotorTest, RootMotionSetsTheHorizontalVelocity) {
  content.Write("anim/clips/Stride.json",
                R"({ "length": 1, "loop": true, "tracks": [], "root": { "times": [0, 1], "position": [[0, 0, 0], [0, 0, 1.5]] } })");
  content.Write("anim/controllers/Strider.json", std::string(kMotorController).replace(
                    std::string(kMotorController).find("anim:Still"), 10, "anim:Stride"));
  Floor();
  Make();
  animator->SetController(Assets::Current().Get<AnimatorController>("Strider"));
  motor->UseRootMotion = true;
  motor->m_MoveSpeedMultiplier = 2;
  Frames(10);
  // No hips: the human scale is 1. 1.5 m a second of clip, doubled.
  EXPECT_NEAR(body->GetVelocity().z, 3, 1e-3f);
  EXPECT_NEAR(body->GetVelocity().y, 0, 1e-4f);
  const float z = T().GetPosition().z;
  Frames(50);
  EXPECT_NEAR(T().GetPosition().z - z, 3, 1e-3f) << "one second at 3 m/s";
}

TEST_F(MotorTest, JumpRisesFallsWithDoubleGravityAndLandsInTheRightState) {
  Floor();
  Make();
  motor->m_JumpPower = 5;
  Frames(5);
  ASSERT_TRUE(motor->m_IsGrounded);
  driver->jump = true;
  Frames(1);
  EXPECT_FALSE(motor->m_IsGrounded);
  EXPECT_FLOAT_EQ(body->GetVelocity().y, 5);
  EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeRotation) << "the vertical position is free";
  EXPECT_FALSE(animator->applyRootMotion);
  Frames(1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
  EXPECT_FLOAT_EQ(motor->m_GroundCheckDistance, 0.01f) << "small checks while rising";
  // Rising, the body slows by twice the gravity: 19.62 m/s per second.
  const float v0 = body->GetVelocity().y;
  Frames(10);
  EXPECT_NEAR(body->GetVelocity().y, v0 - 2 * 9.81f * 0.2f, 0.05f);
  float top = 0;
  bool fell = false;
  for (int i = 0; i < 100 && !motor->m_IsGrounded; ++i) {
    Frames(1);
    top = std::max(top, T().GetPosition().y);
    if (body->GetVelocity().y < 0) {
      fell = true;
      EXPECT_FLOAT_EQ(motor->m_GroundCheckDistance, 0.2f) << "the start values once falling";
    }
    if (body->GetVelocity().y < -3) {
      EXPECT_LT(animator->GetFloat("JumpHeight"), 0) << "follows the fall, damped";
    }
  }
  EXPECT_TRUE(fell);
  EXPECT_TRUE(motor->m_IsGrounded);
  EXPECT_NEAR(top, 25.0f / (2 * 19.62f), 0.08f) << "apex of a 5 m/s jump under double gravity";
  EXPECT_EQ(body->constraints, static_cast<RigidbodyConstraints>(116));

  // Landing while "Jumping" is still set: the stick decides between the two landing states.
  struct Case {
    Vec3 move;
    const char* state;
  };
  const Case cases[] = {{{0, 0, 0}, "Land"}, {{0, 0, 0.05f}, "Land"}, {{0, 0, 0.5f}, "RunLand"}};
  for (const Case& c : cases) {
    animator->Play("Locomotion");
    animator->SetBool("Jumping", true);
    driver->move = c.move;
    Frames(3);
    const AnimatorStateInfo first = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(first.IsName(c.state)) << c.state;
    Frames(5);
    const AnimatorStateInfo later = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(later.IsName(c.state));
    EXPECT_GT(later.normalizedTime, first.normalizedTime + 0.05f) << "not restarted while it plays";
    animator->SetBool("Jumping", false);
  }
}

TEST_F(MotorTest, WithEveryRayMissingTheBodyIsAirborne) {
  Make({0, 20, 0});  // no floor at all
  motor->m_AnimSpeedMultiplier = 1.5f;
  driver->move = {0.5f, 0, 1};
  Frames(5);
  const float v0 = body->GetVelocity().y;
  Frames(25);
  EXPECT_FALSE(motor->m_IsGrounded);
  EXPECT_NEAR(body->GetVelocity().y - v0, -2 * 9.81f * 0.5f, 0.05f) << "gravity doubled";
  EXPECT_EQ(motor->m_Character->GetTransform()->GetLocalRotation(), math::Identity()) << "no lean in the air";
  EXPECT_FLOAT_EQ(animator->speed, 1);
  EXPECT_NEAR(animator->GetFloat("JumpHeight"), body->GetVelocity().y, 2.5f) << "follows the fall, damped";
  EXPECT_LT(animator->GetFloat("JumpHeight"), -5);
  EXPECT_FALSE(animator->GetBool("OnGround"));
  // In the air the body moves along its forward at the air speed times the forward amount.
  const Vec3 flat(body->GetVelocity().x, 0, body->GetVelocity().z);
  EXPECT_NEAR(math::Magnitude(flat), 5 * motor->m_ForwardAmount, 1e-3f);
}

TEST_F(MotorTest, LeansTheModelIntoTheMoveOnTheGround) {
  Floor();
  Make();
  motor->m_AnimSpeedMultiplier = 1.5f;
  driver->move = {0, 0, 1};
  Frames(100);
  // Straight ahead: x = forward 1 x 10 degrees x clamp01(run amount 100), no sideways lean.
  EXPECT_LT(math::Angle(motor->m_Character->GetTransform()->GetLocalRotation(), math::Euler({10, 0, 0})), 0.05f);
  driver->move = {1, 0, 1};
  Frames(3);
  EXPECT_GT(math::Angle(motor->m_Character->GetTransform()->GetLocalRotation(), math::Euler({10, 0, 0})), 1)
      << "a sideways part leans it over";
  driver->move = {0, 0, 1};
  Frames(1);
  EXPECT_FLOAT_EQ(animator->speed, 1.5f) << "grounded and moving";
  driver->move = {0, 0, 0};
  Frames(1);
  EXPECT_FLOAT_EQ(animator->speed, 1);
}

TEST_F(MotorTest, InteractingZeroesTheMove) {
  Floor();
  Make();
  animator->SetBool("Interacting", true);
  driver->move = {0, 0, 1};
  Frames(2);  // the flag is read from the animator at the end of the first Move
  EXPECT_TRUE(motor->Interacting);
  const float z = T().GetPosition().z;
  Frames(10);
  EXPECT_FLOAT_EQ(motor->m_ForwardAmount, 0);
  EXPECT_NEAR(T().GetPosition().z, z, 1e-4f);
  animator->SetBool("Interacting", false);
  Frames(3);
  EXPECT_GT(T().GetPosition().z, z + 0.05f);
}

TEST_F(MotorTest, GrounderIkWeightFollowsTheGround) {
  Floor();
  Make();
  auto* ik = motor->GetGameObject()->AddComponent<GrounderFBBIK>();
  ik->weight = 0;
  Frames(1);  // the motor finds the grounder at its start, before this frame's Update
  Frames(10);
  EXPECT_NEAR(ik->weight, 2 * 0.02f * 11, 1e-4f) << "towards 1 at 2 a second";
  Frames(50);
  EXPECT_FLOAT_EQ(ik->weight, 1);
  driver->jump = true;
  Frames(10);
  EXPECT_NEAR(ik->weight, 0.6f, 1e-4f) << "towards 0.5 in the air";
}

TEST_F(MotorTest, WithoutAGrounderItLogsOnceAndDoesNothing) {
  Floor();
  Make({0, 1, 0}, nullptr);
  driver->move = {0, 0, 1};
  Frames(20);
  EXPECT_EQ(log.Count("There is No Grounder Assign To this Object"), 1);
  EXPECT_FLOAT_EQ(animator->GetFloat("Walk"), 0) << "nothing animates";
  EXPECT_LT(T().GetPosition().y, 0.95f) << "the body just falls as physics has it";
  EXPECT_NEAR(T().GetPosition().z, 0, 1e-3f);
}

TEST_F(MotorTest, GrounderRaysCountTheMissesInBothAverages) {
  // A narrow, tilted block under the first offset only.
  GameObject* block = GameObject::Create("Block");
  block->GetTransform()->SetPosition({0, -0.45f, 1});
  block->GetTransform()->SetEulerAngles({0, 0, 20});
  block->AddComponent<BoxCollider>()->size = {0.3f, 1, 0.3f};
  Frames(1);
  Tavik::Grounder g;
  g.GroundCheckOffset = {{0, 0, 1}, {0, 0, -1}, {0, 0, -2}};
  g.HandleRotation = true;
  g.Debuging = true;
  GameObject* body = GameObject::Create("Body");
  body->GetTransform()->SetPosition({0, 0.05f, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0.25f, 1}, {0, -1, 0}, hit, 1));
  ASSERT_TRUE(g.Grounded(*body->GetTransform(), 0.2f, 0.1f, 1, nullptr));
  const float dt = Time::DeltaTime();
  const float target = (3 * 0.05f + hit.point.y) / 4;
  EXPECT_NEAR(body->GetTransform()->GetPosition().y, 0.05f + (target - 0.05f) * (1 - std::exp(-15 * dt)), 1e-5f);
  const Quat tilt = math::FromToRotation(math::kUp, hit.normal / 3.0f);
  EXPECT_LT(math::Angle(body->GetTransform()->GetRotation(), math::Slerp(math::Identity(), tilt, dt * 3)), 0.01f);
  ASSERT_EQ(g.DebugRays().size(), 3u);
  EXPECT_TRUE(g.DebugRays()[0].hit);
  EXPECT_FALSE(g.DebugRays()[1].hit);

  const Vec3 before = body->GetTransform()->GetPosition();
  body->GetTransform()->SetPosition(before + Vec3(5, 0, 0));
  EXPECT_FALSE(g.Grounded(*body->GetTransform(), 0.2f, 0.1f, 1, nullptr)) << "nothing under any ray";
  EXPECT_TRUE(Near(body->GetTransform()->GetPosition(), before + Vec3(5, 0, 0), 0));
}

}  // namespace
}  // namespace playertest
