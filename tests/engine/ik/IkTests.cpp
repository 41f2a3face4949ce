// The IK solvers on the small test rig, stepped by the frame loop: limbs reaching their goals, the head
// turning to a target, fingers taking a pose and feet finding the ground, each by its weights.

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/ik/FullBodyBipedIK.h"
#include "engine/ik/GrounderFBBIK.h"
#include "engine/ik/HandPoser.h"
#include "engine/ik/IkTypes.h"
#include "engine/ik/LookAtIK.h"
#include "engine/ik/TwoBoneIK.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "tests/engine/anim/AnimTestRig.h"

namespace engine {
namespace {

constexpr double kDt = 1.0 / 60;

struct IkTest : ::testing::Test {
  oaktest::TempContent content;
  std::unique_ptr<Runtime> rt = animtest::MakeAnimRuntime();
  IkTest() {
    Log::SetEchoToStderr(false);
    RegisterIkTypes(reflect::Registry::Global());
  }
  /// A character without a controller: nothing rewrites its bones, so the solvers see their own work.
  Animator* Character(Vec3 at = Vec3(0)) {
    GameObject* go = GameObject::Create("Hero");
    go->GetTransform()->SetPosition(at);
    animtest::BuildRig(go, 1);
    return go->AddComponent<Animator>();
  }
  Transform* Point(Vec3 at, Vec3 euler = Vec3(0)) {
    Transform* t = GameObject::Create("Target")->GetTransform();
    t->SetPosition(at);
    t->SetEulerAngles(euler);
    return t;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(kDt);
  }
  static std::vector<Quat> Pose(const Animator& a) {
    std::vector<Quat> out;
    for (int b = 0; b < kHumanBoneCount; ++b)
      if (Transform* t = a.GetBoneTransform(static_cast<HumanBodyBones>(b))) out.push_back(t->GetLocalRotation());
    return out;
  }
};

TEST_F(IkTest, TwoBoneSolveReachesAGoalWithinReachAndStretchesTowardsOneBeyond) {
  Animator* a = Character();
  Transform* upper = a->GetBoneTransform(HumanBodyBones::RightUpperArm);
  Transform* lower = a->GetBoneTransform(HumanBodyBones::RightLowerArm);
  Transform* hand = a->GetBoneTransform(HumanBodyBones::RightHand);
  const Vec3 shoulder = upper->GetPosition();
  const Vec3 reachable[] = {shoulder + Vec3(0, -0.2f, 0.3f), shoulder + Vec3(0.35f, 0.1f, 0), shoulder + Vec3(0, 0.05f, 0.1f),
                            shoulder + Vec3(-0.2f, -0.3f, 0.2f)};
  for (const Vec3& goal : reachable) {
    SolveTwoBone(*upper, *lower, *hand, goal, -a->GetTransform()->Forward());
    EXPECT_LT(math::Distance(hand->GetPosition(), goal), 1e-3f);
    EXPECT_EQ(upper->GetPosition(), shoulder);  // the chain's root stays
  }
  const Vec3 far = shoulder + Vec3(0, 0, 2);
  SolveTwoBone(*upper, *lower, *hand, far, -a->GetTransform()->Forward());
  EXPECT_NEAR(math::Distance(hand->GetPosition(), shoulder), 0.53f, 1e-3f);
  EXPECT_LT(math::Angle(hand->GetPosition() - shoulder, far - shoulder), 0.5f);
}

TEST_F(IkTest, HandEffectorsPlaceTheHandsByTheirWeights) {
  Animator* a = Character();
  auto* ik = a->GetGameObject()->AddComponent<FullBodyBipedIK>();
  Transform* hand = a->GetBoneTransform(HumanBodyBones::LeftHand);
  const Vec3 start = hand->GetPosition();
  const std::vector<Quat> rest = Pose(*a);
  Transform* target = Point(a->GetBoneTransform(HumanBodyBones::LeftUpperArm)->GetPosition() + Vec3(0.05f, -0.15f, 0.35f),
                            {30, 20, 10});
  ik->solver.leftHandEffector.target = target;

  // No weight, no change.
  Frames(2);
  EXPECT_EQ(Pose(*a), rest);

  ik->solver.leftHandEffector.positionWeight = 1;
  Frames(1);
  EXPECT_LT(math::Distance(hand->GetPosition(), target->GetPosition()), 1e-3f);
  EXPECT_GT(math::Angle(hand->GetRotation(), target->GetRotation()), 1);
  ik->solver.leftHandEffector.rotationWeight = 1;
  Frames(1);
  EXPECT_LT(math::Angle(hand->GetRotation(), target->GetRotation()), 0.1f);

  // The overall weight scales both; half way puts the hand half way (it starts from the animated pose
  // every frame, so repeating the frame changes nothing).
  ik->solver.leftHandEffector.rotationWeight = 0;
  ik->solver.IKPositionWeight = 0.5f;
  Frames(3);
  EXPECT_LT(math::Distance(hand->GetPosition(), (start + target->GetPosition()) * 0.5f), 1e-3f);
  ik->solver.IKPositionWeight = 0;
  Frames(1);
  EXPECT_EQ(Pose(*a), rest);
}

TEST_F(IkTest, LookAtTurnsTheHeadToTheTargetAndSharesTheTurnWithTheSpine) {
  Animator* a = Character();
  auto* look = a->GetGameObject()->AddComponent<LookAtIK>();
  Transform* head = a->GetBoneTransform(HumanBodyBones::Head);
  Transform* chest = a->GetBoneTransform(HumanBodyBones::Chest);
  Transform* eye = a->GetBoneTransform(HumanBodyBones::LeftEye);
  const std::vector<Quat> rest = Pose(*a);
  look->solver.target = Point({1.5f, 2.2f, 1.2f});
  look->solver.clampWeight = look->solver.clampWeightHead = look->solver.clampWeightEyes = 0;
  Frames(2);
  EXPECT_EQ(Pose(*a), rest);  // weight 0

  look->solver.SetIKPositionWeight(1);
  Frames(3);
  const Vec3 goal = look->solver.target->GetPosition();
  EXPECT_LT(math::Angle(head->Forward(), goal - head->GetPosition()), 0.5f);
  EXPECT_LT(math::Angle(eye->Forward(), goal - eye->GetPosition()), 0.5f);
  EXPECT_GT(math::Angle(chest->GetLocalRotation(), math::Identity()), 1);  // the body took part

  look->solver.bodyWeight = 0;
  Frames(1);
  EXPECT_EQ(chest->GetLocalRotation(), math::Identity());
  EXPECT_LT(math::Angle(head->Forward(), goal - head->GetPosition()), 0.5f);

  // Behind the character a full clamp lets nothing through.
  look->solver.target = Point({0, 1.6f, -2});
  look->solver.clampWeight = look->solver.clampWeightHead = look->solver.clampWeightEyes = 1;
  Frames(1);
  EXPECT_EQ(Pose(*a), rest);
}

TEST_F(IkTest, HandPoserCopiesTheFingersOfItsPose) {
  Animator* a = Character();
  Transform* hand = a->GetBoneTransform(HumanBodyBones::RightHand);
  Transform* finger = a->GetBoneTransform(HumanBodyBones::RightIndexProximal);
  auto* poser = hand->GetGameObject()->AddComponent<HandPoser>();
  // A left-hand pose serves the right hand too.
  Transform* pose = GameObject::Create("GripPose")->GetTransform();
  Transform* poseFinger = animtest::Bone(pose, "LeftIndexProximal", {0, -0.08f, 0});
  poseFinger->SetLocalEulerAngles({70, 0, 0});
  Frames(1);
  EXPECT_EQ(finger->GetLocalRotation(), math::Identity());  // no pose root yet

  poser->poseRoot = pose;
  Frames(1);
  EXPECT_LT(math::Angle(finger->GetLocalRotation(), poseFinger->GetLocalRotation()), 0.01f);
  poser->weight = 0.5f;
  Frames(2);
  EXPECT_NEAR(math::Angle(finger->GetLocalRotation(), math::Identity()), 35, 0.01f);
  poser->poseRoot = nullptr;
  Frames(1);
  // Without a pose the poser leaves the finger to whoever else moves it.
  EXPECT_NEAR(math::Angle(finger->GetLocalRotation(), math::Identity()), 35, 0.01f);
}

TEST_F(IkTest, GrounderPutsTheFeetOnTheGroundUnderThem) {
  PhysicsSystem::Install(*rt);
  const auto box = [](Vec3 center, Vec3 size) {
    GameObject* go = GameObject::Create("Ground");
    go->GetTransform()->SetPosition(center);
    go->AddComponent<BoxCollider>()->size = size;
  };
  box({0, -0.5f, 0}, {10, 1, 10});           // the floor, top at 0
  box({-0.09f, 0.075f, 0}, {0.1f, 0.15f, 0.3f});  // a step under the left foot, top at 0.15
  Animator* a = Character();
  auto* grounder = a->GetGameObject()->AddComponent<GrounderFBBIK>();
  Transform* left = a->GetBoneTransform(HumanBodyBones::LeftFoot);
  Transform* right = a->GetBoneTransform(HumanBodyBones::RightFoot);
  Transform* hips = a->GetBoneTransform(HumanBodyBones::Hips);
  const float leftRest = left->GetPosition().y, rightRest = right->GetPosition().y;
  Frames(90);
  EXPECT_NEAR(grounder->LeftFootOffset(), 0.15f, 1e-3f);
  EXPECT_NEAR(left->GetPosition().y, leftRest + 0.15f, 2e-3f);
  EXPECT_NEAR(right->GetPosition().y, rightRest, 5e-4f);  // a straight leg bends a hair to stay defined
  EXPECT_NEAR(hips->GetPosition().y, 1, 1e-4f);

  // Standing on the step with the other foot over the floor: the hips drop so that foot reaches down.
  a->GetTransform()->SetPosition({-0.18f, 0.15f, 0});
  Frames(120);
  EXPECT_NEAR(grounder->PelvisOffset(), -0.15f, 2e-3f);
  EXPECT_NEAR(hips->GetPosition().y, 1.15f - 0.15f, 3e-3f);
  EXPECT_NEAR(right->GetPosition().y, 0.15f + rightRest, 3e-3f);  // still on the step
  EXPECT_NEAR(left->GetPosition().y, leftRest, 3e-3f);            // down on the floor

  grounder->weight = 0;
  Frames(1);
  EXPECT_NEAR(hips->GetPosition().y, 1.15f, 1e-4f);
  EXPECT_NEAR(left->GetPosition().y, 0.15f + leftRest, 1e-4f);
}

}  // namespace
}  // namespace engine
