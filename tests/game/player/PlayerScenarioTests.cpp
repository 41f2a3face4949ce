// The player in the shipped sample yard (content/scenes/PlayerSample.json), played by a script of
// stick and button input over a fixed 60 Hz clock: walking relative to the camera, running, stopping,
// jumping and landing, up steps and a ramp, and against a wall.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/camera/CameraBrain.h"
#include "engine/input/Input.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Content.h"
#include "game/frame/GameManager.h"
#include "game/player/CameraManager.h"
#include "game/player/ControllerInputManager.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace playertest {
namespace {

using Tavik::CameraManager;
using Tavik::CharacterController;

// Loads a scene, feeds it input and checks where the player ends up. Constructing the fixture
// looks up the player's components once; if the load fails they stay null, which is why the tests
// first assert motor. After that a test sets an axis or taps a button through Input and advances
// time with Run, which also gathers the animator states it meets in statesSeen. The checks then
// read the motor's flags, the body's pose and velocity, and that set.
constexpr double kFrame = 1.0 / 60;

struct PlayerSample : PlayerTest {
  CharacterController* motor = nullptr;
  Rigidbody* body = nullptr;
  Animator* animator = nullptr;
  CameraManager* cameras = nullptr;
  std::set<std::string> statesSeen;

  PlayerSample() {
    Content::SetRoot(OAK_CONTENT_DIR);
    // The shipped templates name the project's own layers.
    EXPECT_TRUE(LayerTable::ReloadProject());
    Scene* scene = Load("PlayerSample");
    if (!scene) {
      for (const std::string& line : log.Texts()) ADD_FAILURE() << line;
      return;
    }
    GameObject* player = GameObject::FindWithTag("Player");
    motor = player->GetComponent<CharacterController>();
    body = player->GetComponent<Rigidbody>();
    animator = player->GetComponent<Animator>();
    cameras = CameraManager::Instance();
    Run(0.5);
  }

  Vec3 Position() const { return motor->GetTransform()->GetPosition(); }
  Vec3 FlatVelocity() const {
    const Vec3 v = body->GetVelocity();
    return {v.x, 0, v.z};
  }
  /// Height of the walkable surface under (x, z).
  static float Surface(Vec3 p) {
    RaycastHit hit;
    // The ray starts at y 5 and reaches down to y -5, and mask 1 lets it hit layer 0 only. A miss
    // gives -100, so a spot with no ground shows up as a huge height error instead of passing.
    return Physics::Raycast({p.x, 5, p.z}, {0, -1, 0}, hit, 10, 1) ? hit.point.y : -100.0f;
  }
  void Run(double seconds, const std::function<void()>& eachFrame = {}) {
    // Rounds to the nearest frame, so a quotient a hair under a whole number loses no frame: 0.5 s
    // gives 30 frames and kFrame gives 1.
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
      rt->Frame(kFrame);
      // Sampled once after each frame and kept until a test clears the set, so a state entered
      // earlier in the same test still counts.
      for (const char* s : {"Locomotion", "Jump", "Fall", "Land", "RunLand"})
        if (animator->GetCurrentAnimatorStateInfo(0).IsName(s)) statesSeen.insert(s);
      if (eachFrame) eachFrame();
    }
  }
  /// Puts the player at `p` facing +z, at rest, with the camera behind it.
  void PlaceAt(Vec3 p) {
    body->SetPosition(p);
    body->SetRotation(math::Identity());
    body->SetVelocity(Vec3(0));
    // With the camera heading at 0, stick forward means +z. The half second that follows lets body
    // and camera settle before input starts.
    cameras->CameraRotateTo(0);
    Run(0.5);
  }
  void Tap(const char* button) {
    Input::PressButton(button);
    // The button is down for exactly one frame.
    Run(kFrame);
    Input::ReleaseButton(button);
  }
  /// Average horizontal speed over `seconds` of holding the current input.
  float Speed(double seconds) {
    const Vec3 from = Position();
    Run(seconds);
    const Vec3 d = Position() - from;
    // Start-to-end distance on the ground plane, so it equals the pace only along a straight path.
    return math::Magnitude(Vec3(d.x, 0, d.z)) / static_cast<float>(seconds);
  }
};

TEST_F(PlayerSample, LoadsWithTheRigInPlace) {
  ASSERT_NE(motor, nullptr);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << (log.Texts().empty() ? "" : log.Texts().back());
  EXPECT_TRUE(motor->m_IsGrounded);
  EXPECT_NEAR(Position().y, 0, 0.01f);
  ASSERT_TRUE(motor->m_Character);
  EXPECT_EQ(motor->m_Character->GetName(), "Model");
  EXPECT_EQ(Tavik::GameManager::Instance()->Controller.Get(), motor->GetGameObject()->GetComponent<Tavik::ControllerInputManager>());
  // The camera sits behind the player, looking at it.
  const Transform* view = cameras->CameraBrain->GetTransform();
  EXPECT_LT(view->GetPosition().z, Position().z - 1);
  // A dot product above 0.8 keeps the view within about 37 degrees of +z.
  EXPECT_GT(math::Dot(view->Forward(), math::kForward), 0.8f);
  EXPECT_EQ(cameras->MainCamera->follow.Get(), motor->m_Character->GetTransform()) << "aimed by CameraTargetSetPlayer";
}

TEST_F(PlayerSample, WalksRelativeToTheCameraRunsAtTwiceThePaceAndStops) {
  ASSERT_NE(motor, nullptr);
  cameras->CameraRotateTo(180);  // the camera looks along -z, towards the open yard
  Run(0.2);
  Input::SetAxis("Vertical", 1);
  Run(1.5);  // turn round and get going
  const float walk = Speed(1);
  EXPECT_GT(walk, 0.6f);
  EXPECT_LT(walk, 1.5f);
  EXPECT_GT(math::Dot(math::Normalize(FlatVelocity()), {0, 0, -1}), 0.99f) << "away from the camera";
  EXPECT_LT(motor->m_ForwardAmount, 0.75f);

  // The button is up again after one frame, yet the faster pace has to last through the next two
  // seconds: the tap switches running on.
  Tap("Run");
  Run(1);
  const float run = Speed(1);
  EXPECT_GT(run / walk, 1.7f) << walk << " then " << run;
  EXPECT_LT(run / walk, 3.0f);
  EXPECT_TRUE(motor->m_IsGrounded);

  Input::SetAxis("Vertical", 0);
  Run(0.6);
  EXPECT_LT(Speed(0.5), 0.05f) << "released, the player stands";
  EXPECT_NEAR(Position().y, 0, 0.01f);
}

TEST_F(PlayerSample, JumpsAndLandsStandingOrRunning) {
  ASSERT_NE(motor, nullptr);
  float top = 0;
  Tap("Jump");
  Run(2, [&] { top = std::max(top, Position().y); });
  // Rising at 6 against 2 x 9.81 gives 36 / 39.24, about 0.92 m, and roughly 0.6 s in the air, so
  // the 2 s run covers the landing too.
  EXPECT_GT(top, 0.5f) << "jump power 6 under double gravity: about 0.9 m";
  EXPECT_TRUE(motor->m_IsGrounded);
  EXPECT_NEAR(Position().y, 0, 0.01f);
  EXPECT_TRUE(statesSeen.count("Jump"));
  EXPECT_TRUE(statesSeen.count("Land")) << "landing on the spot";
  EXPECT_FALSE(statesSeen.count("RunLand"));

  cameras->CameraRotateTo(180);
  Input::SetAxis("Vertical", 1);
  Tap("Run");
  Run(1.5);
  // Without this the Land state from the standing jump would still be in the set and fail the
  // check below.
  statesSeen.clear();
  Tap("Jump");
  Run(1.5);
  EXPECT_TRUE(statesSeen.count("RunLand")) << "landing on the move";
  EXPECT_FALSE(statesSeen.count("Land"));
  EXPECT_TRUE(motor->m_IsGrounded);
  Input::SetAxis("Vertical", 0);
}

TEST_F(PlayerSample, StaysOnTheGroundUpTheStepsAndTheRamp) {
  ASSERT_NE(motor, nullptr);
  struct Lane {
    const char* name;
    Vec3 start;
    double seconds;
    float finalHeight;
  };
  const Lane lanes[] = {{"steps", {0, 0, 1}, 5, 0.3f}, {"ramp", {4, 0, 0.5f}, 8.5, 1.282f}};
  for (const Lane& lane : lanes) {
    PlaceAt(lane.start);
    Input::SetAxis("Vertical", 1);
    int airborne = 0, frames = 0;
    float worst = 0;
    Run(lane.seconds, [&] {
      ++frames;
      if (!motor->m_IsGrounded) ++airborne;
      // Compares the body with the surface straight below its centre on each frame and keeps the
      // largest gap, so one bad frame is enough to fail.
      worst = std::max(worst, std::abs(Position().y - Surface(Position())));
    });
    Input::SetAxis("Vertical", 0);
    Run(1);
    EXPECT_EQ(airborne, 0) << lane.name;
    EXPECT_LT(worst, 0.16f) << lane.name << ": the body glides over each edge";
    EXPECT_NEAR(Position().y, lane.finalHeight, 0.02f) << lane.name;
    EXPECT_NEAR(Position().x, lane.start.x, 0.1f) << lane.name << ": straight on";
    // Guards against passing by standing still: the steps lane has to get beyond z 1 + 5 x 0.6 =
    // 4, the ramp lane beyond 0.5 + 8.5 x 0.6 = 5.6.
    EXPECT_GT(Position().z, lane.start.z + lane.seconds * 0.6) << lane.name;
  }
}

TEST_F(PlayerSample, WallStopsTheWalk) {
  ASSERT_NE(motor, nullptr);
  PlaceAt({-4, 0, 1});
  Input::SetAxis("Vertical", 1);
  Run(4);
  // Checked with the stick still pushed forward, so the zero forward amount comes from the blocked
  // path and not from released input.
  EXPECT_FALSE(motor->CanMoveForward);
  EXPECT_FLOAT_EQ(motor->m_ForwardAmount, 0);
  // Together the two bounds want the player to stop between z 2.10 and 2.60, having started at z
  // 1.
  EXPECT_LT(Position().z, 2.85f - 0.25f) << "never into the wall";
  EXPECT_GT(Position().z, 2.85f - 0.45f - 0.3f) << "it walked up to it";
  Input::SetAxis("Vertical", 0);
}

}  // namespace
}  // namespace playertest
