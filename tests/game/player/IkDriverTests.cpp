// The IK drivers of scripted moments: the look-at weight from the camera's angle and the player's
// speed, hand placement switched on and off (with finger poses and the rig's follow motion), props
// attached to bones, and points of interest that borrow the look-at target.

#include "tests/game/story/StoryTestSupport.h"

#include "engine/camera/Camera.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/LookAtIKHandler.h"
#include "game/player/MakeBoneChild.h"
#include "game/player/PointOfInterest.h"
#include "game/player/StateIK.h"
#include "game/story/TransformPositionLerp.h"

namespace {

using namespace storytest;

// Members are built in the order they are declared, so boy has to stay first: the body, the
// look-at IK and the solver are all taken from it. solver is a reference into the character's
// component and not a copy, so each check reads the weights as they stand at that moment.
struct IkDrivers : StoryTest {
  GameObject* boy = Humanoid("Player");
  Rigidbody* body = boy->AddComponent<Rigidbody>();
  Tavik::GameManager* frame = FrameFor(boy);
  LookAtIK* look = boy->GetComponent<LookAtIK>();
  const IKSolverFullBodyBiped& solver = boy->GetComponent<FullBodyBipedIK>()->solver;

  // The body keeps its place while frames run, so world positions read from the bones do not
  // drift. LookWeights lifts the kinematic flag for itself, and gravity then still stays off.
  IkDrivers() {
    body->useGravity = false;
    body->isKinematic = true;
  }
};

// In each row the start weight is the opposite of the expected end weight, so a handler that never
// touched the weight would fail.
struct LookCase {
  const char* name;
  float cameraYaw;  ///< degrees round the character from its front
  float speed;      ///< of the player's body, metres per second
  float startWeight;
  float weightAfterHalfASecond;
};

class LookWeights : public IkDrivers, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookWeights, FadeInHalfASecondTowardsWhatTheCameraAndTheSpeedAllow) {
  const LookCase& c = GetParam();
  GameObject* cam = GameObject::Create("Camera");
  const float a = c.cameraYaw * kDegToRad;
  // The camera stands on a circle of radius 3 with the character's front along +z: yaw 0 gives z =
  // 3 and yaw 180 gives z = -3. Yaw 80 gives about (2.95, 1.5, 0.52) and yaw 70 about (2.82, 1.5,
  // 1.03), so these two rows close in on the angle where the answer changes.
  cam->GetTransform()->SetPosition({3 * std::sin(a), 1.5f, 3 * std::cos(a)});
  auto* handler = boy->AddComponent<Tavik::LookAtIKHandler>();
  handler->camera = cam->AddComponent<Camera>();
  // A step of 1/64 second is exact in binary, so 32 of them add up to exactly 0.5. A step such as
  // 0.02 would leave a rounding error, and the exact weight comparisons below could fail.
  Frames(1, 1.0 / 64);
  body->isKinematic = false;
  body->SetVelocity({c.speed, 0, 0});
  // The weight is set after the first frame, so whatever that frame did to it is overwritten and
  // the fade starts from the row's value.
  handler->w = c.startWeight;
  // Switched off and on again, it still stands once on the frame's list.
  handler->SetEnabled(false);
  handler->SetEnabled(true);
  // This stops at 31/64, about 0.484 seconds. A handler listed twice would step twice a frame and
  // be done by about frame 16, and the check after this line would catch it.
  Frames(31, 1.0 / 64);
  EXPECT_NE(look->solver.IKPositionWeight, c.weightAfterHalfASecond) << "not before half a second";
  Frames(1, 1.0 / 64);
  EXPECT_EQ(look->solver.IKPositionWeight, c.weightAfterHalfASecond);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookWeights,
    ::testing::Values(LookCase{"CameraBehind", 180, 0, 0, 1}, LookCase{"CameraAtTheSideBehind", 80, 0, 0, 1},
                      LookCase{"CameraInFront", 70, 0, 1, 0}, LookCase{"RunningWithTheCameraBehind", 180, 3, 1, 0}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

// IkDrivers is built before these members, so boy and its bones are ready when rightPoser is
// looked up. Both hand targets and the pose hang under rig and move with it.
struct HandRig : IkDrivers {
  GameObject* rig = GameObject::Create("HandTargets");
  Tavik::StateIK* ik = rig->AddComponent<Tavik::StateIK>();
  Transform* left = Bone("Left", rig->GetTransform(), {-0.2f, 0, 0});
  Transform* right = Bone("Right", rig->GetTransform(), {0.2f, 0, 0});
  Transform* pose = Bone("Pose", rig->GetTransform(), {0, 0, 0});
  HandPoser* rightPoser =
      boy->GetComponent<Animator>()->GetBoneTransform(HumanBodyBones::RightHand)->GetGameObject()->GetComponent<HandPoser>();

  // Only the right hand gets a poser and a pose, so finger poses are checked on that side alone.
  // Manual keeps its default here; the test for enabling changes it.
  HandRig() {
    rig->GetTransform()->SetPosition({0, 1, 0.4f});
    ik->IsPlayer = true;
    ik->LeftHand = left;
    ik->RightHand = right;
    ik->RightHandPoser = rightPoser;
    ik->RightHandPoseTransfrom = pose;
  }
};

TEST_F(HandRig, SwitchingOnPointsThePlayersHandsAtTheTargetsAndOffLetsGo) {
  // This is the same solver that the fixture's const reference shows, so what is written here is
  // seen by the checks through solver.
  auto& mutableSolver = boy->GetComponent<FullBodyBipedIK>()->solver;
  // Neither switching on nor switching off would write 0.4, so finding it again proves that the
  // rotation weight was left alone.
  mutableSolver.leftHandEffector.rotationWeight = 0.4f;
  Frames(1);
  // No frame runs between the call and the checks: targets, weights and the poser have to change
  // inside SetIk itself.
  ik->SetIk(true);
  EXPECT_EQ(solver.leftHandEffector.target.Get(), left);
  EXPECT_EQ(solver.rightHandEffector.target.Get(), right);
  EXPECT_EQ(solver.leftHandEffector.positionWeight, 1.0f);
  EXPECT_EQ(solver.rightHandEffector.positionWeight, 1.0f);
  EXPECT_EQ(solver.leftHandEffector.rotationWeight, 0.4f) << "rotation weights are not driven by default";
  EXPECT_EQ(rightPoser->poseRoot.Get(), pose);
  EXPECT_TRUE(rightPoser->IsEnabled());

  ik->SetIk(false);
  EXPECT_EQ(solver.leftHandEffector.positionWeight, 0.0f);
  EXPECT_EQ(solver.rightHandEffector.positionWeight, 0.0f);
  EXPECT_EQ(rightPoser->poseRoot.Get(), nullptr);
  EXPECT_FALSE(rightPoser->IsEnabled());
}

TEST_F(HandRig, ResetAfterAnActionPutsTheFollowingRigBackWhereItStoodAtCreation) {
  // A rig made where it stands; it follows the player's chest while on.
  GameObject* book = GameObject::Create("Book");
  book->GetTransform()->SetPositionAndRotation({0.5f, 0.8f, 0.2f}, math::Euler({0, 45, 0}));
  auto* follow = book->AddComponent<Tavik::TransformPositionLerp>();
  follow->IsPlayer = true;
  follow->BoneToFollow = HumanBodyBones::Chest;
  auto* hold = book->AddComponent<Tavik::StateIK>();
  hold->IsPlayer = true;
  hold->LeftHand = Bone("Grip", book->GetTransform(), {-0.1f, 0, 0});
  Frames(1);
  hold->SetIk(true);
  // Sixty frames give the follower time to carry the book from its own place to the chest.
  Frames(60);
  const Vec3 chest = boy->GetComponent<Animator>()->GetBoneTransform(HumanBodyBones::Chest)->GetPosition();
  EXPECT_TRUE(playertest::Near(book->GetTransform()->GetPosition(), chest));
  hold->Reset();
  // If the follower were still on after Reset, these frames would pull the book back towards the
  // chest and the position check would fail.
  Frames(5);
  EXPECT_EQ(book->GetTransform()->GetPosition(), Vec3(0.5f, 0.8f, 0.2f));
  EXPECT_LT(math::Angle(book->GetTransform()->GetRotation(), math::Euler({0, 45, 0})), 0.01f);
  EXPECT_EQ(solver.leftHandEffector.positionWeight, 0.0f);
}

TEST_F(HandRig, WithManualOffEnablingIsSwitchingOn) {
  ik->Manual = false;
  // The component starts out enabled, so it is switched off first; otherwise the next enable would
  // be no change.
  ik->SetEnabled(false);
  Frames(1);
  ik->SetEnabled(true);
  EXPECT_EQ(solver.rightHandEffector.positionWeight, 1.0f);
  ik->SetEnabled(false);
  EXPECT_EQ(solver.rightHandEffector.positionWeight, 0.0f);
}

TEST_F(IkDrivers, APropMadeABoneChildTakesTheOffsetsWorldPoseInTheBonesFrame) {
  GameObject* prop = GameObject::Create("Ball");
  GameObject* offset = GameObject::Create("Offset");
  // The offset has no parent, so this is its world pose. The same numbers must come back as the
  // prop's local pose under the hand: (0, -0.05, 0.1) counts from the bone, and is not a world
  // point converted into the bone's space.
  offset->GetTransform()->SetPositionAndRotation({0, -0.05f, 0.1f}, math::Euler({0, 0, 90}));
  auto* attach = prop->AddComponent<Tavik::MakeBoneChild>();
  attach->IsPlayer = true;
  attach->BoneToFollow = HumanBodyBones::LeftHand;
  attach->PositionRef = offset->GetTransform();
  Frames(1);
  attach->MakeChild();
  Transform* hand = boy->GetComponent<Animator>()->GetBoneTransform(HumanBodyBones::LeftHand);
  EXPECT_EQ(prop->GetTransform()->GetParent(), hand);
  EXPECT_EQ(prop->GetTransform()->GetLocalPosition(), Vec3(0, -0.05f, 0.1f));
  EXPECT_LT(math::Angle(prop->GetTransform()->GetLocalRotation(), math::Euler({0, 0, 90})), 0.01f);
}

TEST_F(IkDrivers, APointOfInterestBorrowsThePlayersLookTargetAndGivesItBack) {
  Transform* ahead = Bone("LookAhead", GameObject::Create("Camera")->GetTransform(), {0, 0, 8});
  look->solver.target = ahead;
  GameObject* teacher = GameObject::Create("TeacherHead");
  GameObject* girl = GameObject::Create("GirlHead");
  auto* atTeacher = teacher->AddComponent<PointOfInterest>();
  auto* atGirl = girl->AddComponent<PointOfInterest>();
  Frames(1);
  atTeacher->Look();
  // If the second call saved the current target again, it would save the teacher, and LookAway
  // would leave the player looking there instead of ahead.
  atTeacher->Look();  // entered twice: the target to give back is still the first
  EXPECT_EQ(look->solver.target.Get(), teacher->GetTransform());
  atTeacher->LookAway();
  EXPECT_EQ(look->solver.target.Get(), ahead);

  // Overlapping points: leaving the first while at the second keeps the second.
  atTeacher->Look();
  atGirl->Look();
  // The target is now the girl and no longer this point's own, so nothing may be given back.
  // Restoring the saved target regardless would turn the player ahead while the second point is
  // still active.
  atTeacher->LookAway();
  EXPECT_EQ(look->solver.target.Get(), girl->GetTransform());
}

}  // namespace
