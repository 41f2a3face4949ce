// The player's input and the camera rig around it, built in code on a test floor: walk, run and jump
// rules, camera-relative moves, control taken away, and the camera manager's feed and operations.

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraTargetGroup.h"
#include "engine/camera/FreeLookCamera.h"
#include "engine/camera/ImpulseListener.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/input/Input.h"
#include "game/frame/GameManager.h"
#include "game/player/CameraManager.h"
#include "game/player/CameraTargetSetPlayer.h"
#include "game/player/CameraUpdateChanger.h"
#include "game/player/ControllerInputManager.h"
#include "game/player/cameraTargetGroup.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace playertest {
namespace {

using Tavik::CameraManager;
using Tavik::CharacterController;
using Tavik::ControllerInputManager;
using Tavik::GameManager;

// The pointers are null until Build has run. After Build(false) only gm, motor and input are set,
// so such a test must not use the manager, brain, look or shaker, nor ViewForward, which goes
// through brain.
struct RigTest : PlayerTest {
  GameManager* gm = nullptr;
  CharacterController* motor = nullptr;
  ControllerInputManager* input = nullptr;
  CameraManager* manager = nullptr;
  CameraBrain* brain = nullptr;
  FreeLookCamera* look = nullptr;
  ImpulseSource* shaker = nullptr;

  /// The frame, the player on a floor, and (with `withRig`) the camera rig, in a scene's usual order.
  void Build(bool withRig = true, bool initFromGameManager = true) {
    Floor();
    // The frame comes before the input and the camera manager because both put themselves on its
    // lists, m_TickUpdate and m_InitAllBehavior.
    gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    motor = Character();
    gm->Player = motor->GetGameObject()->GetComponent<Animator>();
    input = motor->GetGameObject()->AddComponent<ControllerInputManager>();
    if (!withRig) return;
    GameObject* cam = GameObject::Create("Main Camera");
    // The input finds its camera by this tag; when there is none it falls back to the world axes
    // with a warning.
    cam->SetTag(Camera::kMainCameraTag);
    cam->AddComponent<Camera>();
    brain = cam->AddComponent<CameraBrain>();
    GameObject* orbit = GameObject::Create("FreeLook");
    look = orbit->AddComponent<FreeLookCamera>();
    look->follow = motor->m_Character->GetTransform();
    // Full input turns the orbit 100 degrees a second, which is 2 degrees in a frame of 0.02
    // seconds. The turn checks below count on this number.
    look->xAxis.maxSpeed = 100;
    orbit->AddComponent<ImpulseListener>();
    shaker = orbit->AddComponent<ImpulseSource>();
    // The shake test expects the full amplitude at the camera, so distance must not weaken the
    // impulse.
    shaker->dissipationDistance = 0;
    // Inactive while its fields are set: Awake reads InitFromGameManager.
    GameObject* holder = GameObject::Create("CameraManager");
    holder->SetActive(false);
    manager = holder->AddComponent<CameraManager>();
    manager->InitFromGameManager = initFromGameManager;
    manager->CameraBrain = brain;
    manager->MainCamera = look;
    manager->DefaultCameraShaker = shaker;
    holder->SetActive(true);
  }
  Vec3 ViewForward() const { return brain->GetTransform()->Forward(); }
};

TEST_F(RigTest, WalkModeHalvesTheStickAndRunTogglesBeforeTheHalving) {
  Build();
  Frames(2);
  Input::SetAxis("Vertical", 1);
  Frames(1);
  EXPECT_TRUE(Near(input->m_Move, {0, 0, 0.5f})) << "walk: half the stick, along the camera's forward";
  struct Step {
    bool pressRun;
    float length;
  };
  // From walk mode the rows go: press, 1; no press, still 1; press, 0.5; no press, still 0.5;
  // press, 1. The new length is due in the frame of the press itself, so a toggle made after the
  // halving would already fail on the first row.
  const Step steps[] = {{true, 1}, {false, 1}, {true, 0.5f}, {false, 0.5f}, {true, 1}};
  for (const Step& s : steps) {
    if (s.pressRun) Input::PressButton("Run");
    Frames(1);
    EXPECT_NEAR(math::Magnitude(input->m_Move), s.length, 1e-5f) << "run press " << s.pressRun;
    Input::ReleaseButton("Run");
  }
  input->DefaultRun();
  input->DefaultRun();
  Frames(1);
  EXPECT_TRUE(input->m_Run) << "DefaultRun switches run on; it does not toggle";
  // Walk mode keeps the motor below its run threshold; run mode reaches it.
  input->m_Run = false;
  // The forward amount needs some frames to come down to the half stick, so it is not checked at
  // once.
  Frames(30);
  EXPECT_LT(motor->m_ForwardAmount, 0.75f);
  EXPECT_NEAR(motor->m_ForwardAmount, 0.5f, 0.02f);
}

TEST_F(RigTest, JumpPressIsConsumedInItsFrame) {
  Build();
  motor->m_JumpPower = 4;
  // These frames let the motor find the floor before the jump is asked for.
  Frames(5);
  Input::PressButton("Jump");
  Frames(1);
  EXPECT_FALSE(input->m_Jump) << "cleared after the motor had it";
  // The upward speed is still exactly the jump power, so press, jump and clearing all fit into the
  // one frame.
  EXPECT_FLOAT_EQ(motor->GetGameObject()->GetComponent<Rigidbody>()->GetVelocity().y, 4);
  // Held, and pressed again in the air: neither carries over to the landing.
  Frames(5);
  Input::ReleaseButton("Jump");
  Frames(1);
  Input::PressButton("Jump");
  Frames(1);
  Input::ReleaseButton("Jump");
  int jumps = 0;
  bool wasGrounded = false;
  // At 0.02 seconds a frame this is 2.4 seconds, and the check after the loop confirms that the
  // character has landed. Only a change from grounded to airborne counts as a jump. wasGrounded
  // starts false because the body is in the air, so the landing is not counted, but a press
  // carried over would be.
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    if (wasGrounded && !motor->m_IsGrounded) ++jumps;
    wasGrounded = motor->m_IsGrounded;
  }
  EXPECT_TRUE(motor->m_IsGrounded);
  EXPECT_EQ(jumps, 0);
}

TEST_F(RigTest, MoveFollowsTheCameraFlattenedForward) {
  Build();
  look->GetGameObject()->SetActive(false);  // the brain leaves the camera where the test puts it
  Frames(1);
  struct Case {
    Vec3 cameraEuler;
    float h, v;
    Vec3 camForward, move;
  };
  // Walk mode halves the stick, so full input gives a move of 0.5. With pitch 30 and yaw 180 the
  // view is (0, -0.5, -0.866); dropping y and normalising gives (0, 0, -1), so looking down does
  // not slow the character. Straight down leaves nothing to normalise, and the result must be
  // zero, not a division by zero.
  const Case cases[] = {
      {{0, 90, 0}, 0, 1, {1, 0, 0}, {0.5f, 0, 0}},
      {{30, 180, 0}, 0, 1, {0, 0, -1}, {0, 0, -0.5f}},       // pitched down: the forward is flattened
      {{0, 0, 0}, 1, 0, {0, 0, 1}, {0.5f, 0, 0}},
      {{90, 0, 0}, 0, 1, {0, 0, 0}, {0, 0, 0}},              // straight down: no forward at all
      {{90, 0, 0}, 1, 0, {0, 0, 0}, {0.5f, 0, 0}},           // ... but sideways still works
  };
  for (const Case& c : cases) {
    brain->GetTransform()->SetEulerAngles(c.cameraEuler);
    Input::SetAxis("Horizontal", c.h);
    Input::SetAxis("Vertical", c.v);
    // One frame per row is enough, because the move follows the stick and the camera without
    // smoothing.
    Frames(1);
    EXPECT_TRUE(Near(input->m_CamForward, c.camForward, 1e-4f)) << c.cameraEuler.x << " " << c.cameraEuler.y;
    EXPECT_TRUE(Near(input->m_Move, c.move, 1e-4f)) << c.cameraEuler.x << " " << c.cameraEuler.y;
  }
}

TEST_F(RigTest, WithoutACameraItWarnsOnceAndUsesTheWorldAxes) {
  Build(false);
  Input::SetAxis("Horizontal", 1);
  Input::SetAxis("Vertical", 1);
  // Three frames without a camera must still give a single warning.
  Frames(3);
  EXPECT_EQ(log.Count(ControllerInputManager::kNoCameraWarning), 1);
  EXPECT_EQ(std::string(ControllerInputManager::kNoCameraWarning),
            "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for "
            "camera-relative controls.");
  // Each axis is halved for itself, so the diagonal is about 0.71 long and is not cut back to 0.5.
  EXPECT_TRUE(Near(input->m_Move, {0.5f, 0, 0.5f}));
}

TEST_F(RigTest, NoControlStopsTheCharacterAndTheOrbit) {
  Build();
  Frames(2);
  Input::SetAxis("Vertical", 1);
  Input::SetAxis("Mouse X", 1);
  Frames(30);
  // These two asserts make sure that the character walks and the orbit turns beforehand; otherwise
  // the checks for standing still would prove nothing.
  ASSERT_GT(motor->m_ForwardAmount, 0.4f);
  const float turned = look->xAxis.value;
  ASSERT_GT(turned, 10);
  gm->SetControlls(false);  // through the frame, as dialogues and cutscenes do
  Frames(1);
  EXPECT_FALSE(input->CanControl);
  EXPECT_FLOAT_EQ(look->xAxis.inputAxisValue, 0) << "from that frame on";
  // m_Move keeps its last value while control is off, and the later comparison allows no
  // difference at all. The character stands still although m_Move is not zero, so m_Move alone
  // does not tell whether it is moving.
  const Vec3 move = input->m_Move;
  Frames(30);
  EXPECT_FLOAT_EQ(motor->m_ForwardAmount, 0);
  EXPECT_NEAR(math::Magnitude(motor->GetGameObject()->GetComponent<Rigidbody>()->GetVelocity()), 0, 1e-4f);
  EXPECT_NEAR(look->xAxis.value, turned, 1e-4f) << "the orbit ignores the turn input";
  EXPECT_TRUE(Near(input->m_Move, move, 0)) << "nothing else is read";
  // A press made without control must not switch run mode.
  Input::PressButton("Run");
  Frames(1);
  Input::ReleaseButton("Run");
  EXPECT_FALSE(input->m_Run);
  gm->SetControlls(true);
  // Both axes are still held from the start of the test, so giving control back is enough. Ten
  // frames at 2 degrees are about 20 degrees, well past the 5 asked for.
  Frames(10);
  EXPECT_GT(look->xAxis.value, turned + 5) << "turning again";
  EXPECT_GT(motor->m_ForwardAmount, 0.1f);
}

TEST_F(RigTest, DisabledInputIsOffTheTickList) {
  Build();
  Frames(2);
  input->SetEnabled(false);
  // An entry is looked up by owner, object and method together. The cast picks the interface part
  // of the input, so that the object matches the type the method belongs to.
  EXPECT_EQ(gm->m_TickUpdate.Count(*input, static_cast<Tavik::IUpdateOptimizer&>(*input), &Tavik::IUpdateOptimizer::TickUpdate), 0);
  // The stick is raised only after the input is off, so a move other than zero could only come
  // from a tick that still runs.
  Input::SetAxis("Vertical", 1);
  Frames(3);
  EXPECT_TRUE(Near(input->m_Move, {0, 0, 0}));
  input->SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(Near(input->m_Move, {0, 0, 0.5f}));
}

TEST_F(RigTest, CameraRotateToFacesTheOrbitAndInputGoesOnFromThere) {
  Build();
  Frames(2);
  manager->CameraRotateTo(90);
  Frames(1);
  EXPECT_FLOAT_EQ(look->xAxis.value, 90);
  // The orbit camera may look up or down at its target, so the height is dropped before the
  // direction is compared.
  const Vec3 flat = math::Normalize(Vec3(ViewForward().x, 0, ViewForward().z));
  EXPECT_TRUE(Near(flat, {1, 0, 0}, 1e-4f)) << "the view looks along +x";
  Input::SetAxis("Mouse X", 0.5f);
  Frames(10);
  // Half input at 100 degrees a second over 0.02 seconds is 1 degree a frame, so ten frames go
  // from 90 to 100. Starting again from the angle before the call would miss this.
  EXPECT_NEAR(look->xAxis.value, 90 + 0.5f * 100 * 0.02f * 10, 1e-3f);
}

TEST_F(RigTest, ManagerInitialisesThroughTheFrameOrAtItsOwnStart) {
  for (bool fromFrame : {true, false}) {
    SCOPED_TRACE(fromFrame);
    Build(true, fromFrame);
    // This is checked before any frame runs: through the frame, the manager has to be on the list
    // by the time Build returns. Otherwise it must not be there at all, or it would be initialised
    // twice.
    EXPECT_EQ(gm->m_InitAllBehavior.Count(*manager, *manager, &CameraManager::Init), fromFrame ? 1 : 0);
    Frames(1);
    EXPECT_EQ(manager->Controller.Get(), input);
    EXPECT_EQ(manager->gameManager.Get(), gm);
    EXPECT_EQ(manager->camera.Get(), brain->GetGameObject()->GetComponent<Camera>());
    EXPECT_EQ(look->xAxis.inputAxisName, "") << "the manager feeds the orbit itself";
    EXPECT_EQ(look->yAxis.inputAxisName, "");
    // The second round builds everything again in the same runtime, so the first set has to go.
    // The roots are gathered first and destroyed afterwards, so the objects being walked do not
    // change during the walk.
    std::vector<GameObject*> roots;
    for (GameObject* go : rt->AllObjects(true))
      if (!go->GetTransform()->GetParent()) roots.push_back(go);
    for (GameObject* go : roots) rt->DestroyImmediate(go);
  }
}

TEST_F(RigTest, ShakeTimingAndBlendOperations) {
  Build();
  // A cut keeps the camera from easing between views, so any movement seen below comes from the
  // shake.
  brain->defaultBlend = {CameraBlendStyle::Cut, 0};
  Frames(40);  // the body settles onto the floor
  const Vec3 still = brain->GetTransform()->GetPosition();
  shaker->amplitude = {0, -0.5f, 0};
  // The shake lasts 10 frames of 0.02 seconds. After 5 it still has its whole drop of 0.5; after
  // 11, at 0.22 seconds, the camera must be back where it was.
  shaker->duration = 0.2f;
  manager->Shake();
  Frames(5);
  EXPECT_NEAR(brain->GetTransform()->GetPosition().y, still.y - 0.5f, 1e-3f);
  Frames(6);
  EXPECT_TRUE(Near(brain->GetTransform()->GetPosition(), still, 1e-4f));

  const reflect::Registry& r = reflect::Registry::Global();
  // The operation is found by name and gets a plain number, so the number has to be checked when
  // it is called: 2 is a known timing, while 7 is refused with one error and leaves the brain as
  // it was.
  const reflect::OperationRef change = r.FindOperation(*r.TypeOf(*manager), "ChangeCameraUpdateMode");
  ASSERT_TRUE(change);
  change.operation->invoke(manager, reflect::Value{2});
  EXPECT_EQ(brain->updateMethod, CameraUpdateMethod::SmartUpdate);
  change.operation->invoke(manager, reflect::Value{7});
  EXPECT_EQ(brain->updateMethod, CameraUpdateMethod::SmartUpdate) << "a number that is no timing changes nothing";
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);

  // The changer is given no reference to the brain and has to find it by itself.
  auto* changer = GameObject::Create("Changer")->AddComponent<Tavik::CameraUpdateChanger>();
  changer->m_UpdateMethod = CameraUpdateMethod::FixedUpdate;
  changer->ChangeCameraUpdateMode();
  EXPECT_EQ(brain->updateMethod, CameraUpdateMethod::FixedUpdate);

  CameraBlendDefinition blend{CameraBlendStyle::Custom, 0.7f};
  // The linear curve has two keys, and the count below shows that the curve is passed on along
  // with style and duration.
  blend.customCurve = AnimationCurve::Linear(0, 0, 1, 1);
  manager->BlendModeChange(blend);
  EXPECT_EQ(brain->defaultBlend.style, CameraBlendStyle::Custom);
  EXPECT_FLOAT_EQ(brain->defaultBlend.duration, 0.7f);
  EXPECT_EQ(brain->defaultBlend.customCurve.Length(), 2);
}

TEST_F(RigTest, TargetSetPlayerWaitsForTheFrameAndRetargetsWhenEnabled) {
  GameObject* shot = GameObject::Create("Shot");
  auto* cam = shot->AddComponent<VirtualCamera>();
  auto* setter = shot->AddComponent<Tavik::CameraTargetSetPlayer>();
  setter->SetLookAt = false;
  // No GameManager exists yet, so the setter has to get through these frames without one and keep
  // trying.
  Frames(5);
  EXPECT_FALSE(cam->follow) << "no frame yet";
  Build(false);
  Frames(1);
  EXPECT_EQ(cam->follow.Get(), motor->m_Character->GetTransform());
  EXPECT_FALSE(cam->lookAt);
  // A new model, and the shot switched on again: it frames the current one.
  GameObject* other = GameObject::Create("OtherModel");
  other->GetTransform()->SetParent(motor->GetTransform(), false);
  motor->m_Character = other->AddComponent<Animator>();
  setter->SetLookAt = true;
  // Nothing runs between switching on and the checks, so the targets must be set during the
  // enabling itself.
  shot->SetActive(false);
  shot->SetActive(true);
  EXPECT_EQ(cam->follow.Get(), other->GetTransform()) << "at once: the frame is there";
  EXPECT_EQ(cam->lookAt.Get(), other->GetTransform());
}

TEST_F(RigTest, TargetGroupGetsThePlayersPointAsItsSecondMember) {
  Build(false);
  GameObject* head = GameObject::Create("Head");
  gm->PlayerLookAtTarget = head->GetTransform();
  GameObject* first = GameObject::Create("First");
  GameObject* holder = GameObject::Create("Group");
  // The group stays inactive until its list is filled, so the component that changes the list
  // finds both members when it wakes.
  holder->SetActive(false);
  auto* group = holder->AddComponent<CameraTargetGroup>();
  // The second member has a weight and a radius but no target. Only the target is filled in; 0.5
  // and 3 must stay as they are.
  group->targets = {{first->GetTransform(), 2, 1}, {nullptr, 0.5f, 3}};
  // This type differs from the engine's CameraTargetGroup only in its first letter. It is the
  // game's component, and it fills the list of the engine's one on the same object.
  holder->AddComponent<cameraTargetGroup>();
  GameObject* shortHolder = GameObject::Create("ShortGroup");
  // This holder is active from the start, so its list is set before the second component is added.
  // With one member there is no second place to fill, and the group is reported once by name.
  shortHolder->AddComponent<CameraTargetGroup>()->targets = {{first->GetTransform(), 1, 0}};
  shortHolder->AddComponent<cameraTargetGroup>();
  holder->SetActive(true);
  Frames(1);
  ASSERT_EQ(group->targets.size(), 2u);
  EXPECT_EQ(group->targets[1].target.Get(), head->GetTransform());
  EXPECT_FLOAT_EQ(group->targets[1].weight, 0.5f);
  EXPECT_FLOAT_EQ(group->targets[1].radius, 3);
  EXPECT_EQ(group->targets[0].target.Get(), first->GetTransform());
  EXPECT_EQ(log.Count("cameraTargetGroup 'ShortGroup': the target group needs a second member for the player's point"), 1);
}

}  // namespace
}  // namespace playertest
