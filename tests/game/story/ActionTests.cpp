// Scripted actions: the performer's animator states and flag, the default action at start, the pinning
// and gliding placement phases on the frame's tick list, hands released by StopAction, and animation
// events reaching the table of the action that started them.

#include "tests/game/story/StoryTestSupport.h"

#include "engine/physics/Rigidbody.h"
#include "game/player/StateIK.h"
#include "game/story/ActionTrigger.h"
#include "game/story/AnimationEventTriggers.h"

namespace {

using namespace storytest;
using Tavik::ActionTrigger;
using Tavik::HumanoidBehavior;

struct Actions : StoryTest {
  GameObject* girl = Humanoid("Girl");
  Animator* animator = girl->GetComponent<Animator>();
  HumanoidBehavior* behaviour = girl->GetComponent<HumanoidBehavior>();
  Tavik::GameManager* frame = FrameFor(girl);

  ActionTrigger* Trigger(const std::string& action) {
    auto* t = GameObject::Create(action + "Trigger")->AddComponent<ActionTrigger>();
    t->ActionToPerform = action;
    t->Behavior = behaviour;
    return t;
  }
  Transform* Point(Vec3 position, float yaw) {
    GameObject* p = GameObject::Create("Point");
    p->GetTransform()->SetPositionAndRotation(position, math::Euler({0, yaw, 0}));
    return p->GetTransform();
  }
};

TEST_F(Actions, TheDefaultActionStartsAtStartAndStateAndFlagFollowEveryRequest) {
  behaviour->DefaultAction = Trigger("Wave");
  Frames(2);
  EXPECT_EQ(ActionState(*animator), "Wave");
  EXPECT_TRUE(animator->GetBool("Action"));
  EXPECT_EQ(behaviour->ActionPerforming, "Wave");

  // A name that is no state leaves the animator where it is, and still raises the flag.
  behaviour->StopAction();
  Frames(1);
  Trigger("Dance")->SetAction();
  Frames(20);
  EXPECT_EQ(ActionState(*animator), "None");
  EXPECT_TRUE(animator->GetBool("Action"));
  EXPECT_EQ(behaviour->ActionPerforming, "Dance");

  // The trigger's default action is "None": it fades there with the flag up.
  ActionTrigger* none = GameObject::Create("NoneTrigger")->AddComponent<ActionTrigger>();
  none->Behavior = behaviour;
  Trigger("Sit")->SetAction();
  Frames(20);
  ASSERT_EQ(ActionState(*animator), "Sit");
  none->SetAction();
  Frames(20);
  EXPECT_EQ(ActionState(*animator), "None");
  EXPECT_TRUE(animator->GetBool("Action"));
  EXPECT_EQ(behaviour->CurrentTrigger.Get(), none);
  EXPECT_TRUE(log.Contains("Girl performs Sit"));
}

TEST_F(Actions, PinningHoldsThePerformerExactlyOnThePointForHalfASecondThenLetsGo) {
  auto* body = girl->AddComponent<Rigidbody>();  // falling, with nothing below
  Frames(1);
  ActionTrigger* sit = Trigger("Sit");
  sit->TeleportPosition = Point({2, 1, 3}, 90);
  sit->SetAction();
  // 1/64 s frames: the timer reaches 0.5 s exactly in the 32nd.
  for (int frame = 1; frame <= 32; ++frame) {
    Frames(1, 1.0 / 64);
    ASSERT_EQ(girl->GetTransform()->GetPosition(), Vec3(2, 1, 3)) << "frame " << frame;
    ASSERT_LT(math::Angle(girl->GetTransform()->GetRotation(), math::Euler({0, 90, 0})), 0.01f) << "frame " << frame;
    EXPECT_EQ(sit->PositionSet, frame == 32) << "frame " << frame;
  }
  Frames(2, 1.0 / 64);
  EXPECT_LT(girl->GetTransform()->GetPosition().y, 1.0f) << "physics moves the performer again";
  EXPECT_LT(body->GetVelocity().y, 0.0f);
}

TEST_F(Actions, GlidingCoversAThirtiethInTheFirstFrameAtSixtyAndStopsAfterTwoSeconds) {
  Frames(1, 1.0 / 60);
  ActionTrigger* walkOver = Trigger("Wave");
  walkOver->Lerp = true;
  Transform* point = Point({3, 0, 0}, 0);
  walkOver->TeleportPosition = point;
  walkOver->SetAction();
  walkOver->SetAction();  // started again at once: still one glide, not two at once
  Frames(1, 1.0 / 60);
  EXPECT_NEAR(girl->GetTransform()->GetPosition().x, 3.0f / 30, 1e-5f);

  int frames = 1;
  while (!walkOver->PositionSet && frames < 500) {
    Frames(1, 1.0 / 60);
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0, 2.0, 1.5 / 60);
  const Vec3 stopped = girl->GetTransform()->GetPosition();
  EXPECT_GT(stopped.x, 2.9f);
  EXPECT_LT(stopped.x, 3.0f) << "an exponential glide ends before it arrives";
  point->SetPosition({-3, 0, 0});
  Frames(10, 1.0 / 60);
  EXPECT_EQ(girl->GetTransform()->GetPosition(), stopped);
}

TEST_F(Actions, StopActionReleasesTheHandsInTheSameCall) {
  GameObject* rig = GameObject::Create("HandTargets");
  auto* ik = rig->AddComponent<Tavik::StateIK>();
  ik->Body = girl->GetComponent<FullBodyBipedIK>();
  ik->LeftHand = Bone("Left", rig->GetTransform(), {-0.2f, 0, 0});
  ik->RightHand = Bone("Right", rig->GetTransform(), {0.2f, 0, 0});
  ActionTrigger* hold = Trigger("Sit");
  hold->Ik = ik;
  int stops = 0;
  hold->OnActionStop.AddListener([&] { ++stops; });
  Frames(1);
  hold->SetAction();
  const IKSolverFullBodyBiped& solver = girl->GetComponent<FullBodyBipedIK>()->solver;
  EXPECT_EQ(solver.leftHandEffector.positionWeight, 1.0f);
  EXPECT_EQ(solver.rightHandEffector.positionWeight, 1.0f);
  hold->StopAction();
  EXPECT_EQ(solver.leftHandEffector.positionWeight, 0.0f);
  EXPECT_EQ(solver.rightHandEffector.positionWeight, 0.0f);
  EXPECT_FALSE(animator->GetBool("Action"));
  EXPECT_EQ(stops, 1);
}

TEST_F(Actions, AnimationEventsReachTheTableOfTheLastActionThatBroughtOne) {
  auto* table = GameObject::Create("PickEvents")->AddComponent<Tavik::AnimationEventTriggers>();
  table->AnimationCallBacks.resize(1);
  table->AnimationCallBacks[0].EventCallBack = "Pick";
  int picked = 0;
  table->AnimationCallBacks[0].OnEventCallBack.AddListener([&] { ++picked; });
  ActionTrigger* pick = Trigger("Pick");
  pick->AnimationEvents = table;
  Frames(1);
  pick->SetAction();
  Frames(20);  // 0.4 s into the clip
  EXPECT_EQ(picked, 0);
  Frames(10);
  EXPECT_EQ(picked, 1);

  // An action without a table of its own leaves that one in place.
  pick->StopAction();
  Frames(20);
  Trigger("Pick")->SetAction();
  Frames(40);
  EXPECT_EQ(picked, 2);
}

}  // namespace
