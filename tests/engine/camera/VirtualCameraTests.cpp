// The brain on the rendering camera: which virtual camera is live, how it blends between them, and when
// the cameras and the view move under each update timing.

#include <gtest/gtest.h>

#include <vector>

#include "engine/camera/FreeLookCamera.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "tests/engine/camera/CameraTestRig.h"

namespace cameratest {
namespace {

using BrainTest = CameraTest;

TEST_F(BrainTest, LiveCameraIsHighestPriorityAndLaterActivationWinsTies) {
  brain->defaultBlend = {CameraBlendStyle::Cut, 0};
  VirtualCamera* a = Shot("A", {1, 0, 0}, 10);
  VirtualCamera* b = Shot("B", {2, 0, 0}, 10);
  VirtualCamera* c = Shot("C", {3, 0, 0}, 5);
  struct Step {
    const char* what;
    std::function<void()> act;
    Vec3 view;
  };
  const std::vector<Step> steps = {
      {"equal priorities: the later enabled", [] {}, {2, 0, 0}},
      {"re-enabling the older one makes it the later", [&] { a->SetEnabled(false); a->SetEnabled(true); }, {1, 0, 0}},
      {"a higher priority beats activation order", [&] { c->priority = 11; }, {3, 0, 0}},
      {"an inactive object does not count", [&] { c->GetGameObject()->SetActive(false); }, {1, 0, 0}},
      {"a disabled camera does not count", [&] { a->SetEnabled(false); }, {2, 0, 0}},
  };
  for (const Step& s : steps) {
    s.act();
    Frames(1);
    EXPECT_TRUE(Near(View(), s.view)) << s.what;
  }
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
}

TEST_F(BrainTest, WithoutALiveCameraTheViewIsLeftAlone) {
  camera->GetTransform()->SetPosition({7, 7, 7});
  Frames(3);
  EXPECT_TRUE(Near(View(), {7, 7, 7}));
  VirtualCamera* a = Shot("A", {1, 2, 3});
  Frames(1);
  EXPECT_TRUE(Near(View(), {1, 2, 3})) << "the first camera is cut to, whatever the default blend";
  a->SetEnabled(false);
  camera->GetTransform()->SetPosition({7, 7, 7});
  Frames(2);
  EXPECT_TRUE(Near(View(), {7, 7, 7}));
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
}

TEST_F(BrainTest, BlendFollowsTheStyleCurveOverItsDuration) {
  struct Case {
    CameraBlendStyle style;
    float quarter, half;  // weight of the new camera at 25 % and 50 % of the blend
  };
  const Case cases[] = {
      {CameraBlendStyle::Linear, 0.25f, 0.5f},     {CameraBlendStyle::EaseInOut, 0.15625f, 0.5f},
      {CameraBlendStyle::EaseIn, 0.109375f, 0.375f}, {CameraBlendStyle::EaseOut, 0.296875f, 0.625f},
      {CameraBlendStyle::HardIn, 0.015625f, 0.125f}, {CameraBlendStyle::HardOut, 0.578125f, 0.875f},
  };
  VirtualCamera* from = Shot("From", {0, 0, 0}, 10, 40);
  VirtualCamera* to = Shot("To", {10, 0, 0}, 1, 80);
  Frames(1);
  for (const Case& c : cases) {
    brain->defaultBlend = {c.style, 1.0f};
    to->priority = 20;
    Frames(1);  // the blend starts: the view is still where it was
    EXPECT_TRUE(Near(View(), {0, 0, 0})) << static_cast<int>(c.style);
    EXPECT_TRUE(brain->IsBlending());
    Frames(5, 0.05);
    EXPECT_NEAR(View().x, 10 * c.quarter, 1e-3f) << static_cast<int>(c.style);
    Frames(5, 0.05);
    EXPECT_NEAR(View().x, 10 * c.half, 1e-3f) << static_cast<int>(c.style);
    EXPECT_NEAR(camera->fieldOfView, 40 + 40 * c.half, 1e-3f) << "the lens blends too";
    Frames(10, 0.05);
    EXPECT_TRUE(Near(View(), {10, 0, 0}));
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80);
    // Back to the start without a blend for the next case.
    brain->defaultBlend = {CameraBlendStyle::Cut, 1.0f};
    to->priority = 1;
    Frames(1);
    ASSERT_TRUE(Near(View(), {0, 0, 0}));
  }
  (void)from;
}

TEST_F(BrainTest, CustomCurveAndCutsOfZeroLength) {
  Shot("From", {0, 0, 0}, 10);
  VirtualCamera* to = Shot("To", {10, 0, 0}, 1);
  Frames(1);
  brain->defaultBlend = {CameraBlendStyle::Custom, 1.0f};
  brain->defaultBlend.customCurve = AnimationCurve({{0, 0}, {0.5f, 1}, {1, 1}});
  to->priority = 20;
  Frames(1);
  Frames(5, 0.05);
  EXPECT_NEAR(View().x, 5, 1e-3f) << "the curve is at 0.5 a quarter of the way in";
  Frames(5, 0.05);
  EXPECT_NEAR(View().x, 10, 1e-3f);
  brain->defaultBlend = {CameraBlendStyle::EaseInOut, 0};
  to->priority = 1;
  Frames(1);
  EXPECT_TRUE(Near(View(), {0, 0, 0})) << "a blend of no duration is a cut";
  EXPECT_FALSE(brain->IsBlending());
}

TEST_F(BrainTest, ChangeDuringABlendStartsFromTheRunningBlendWithoutAJump) {
  VirtualCamera* a = Shot("A", {0, 0, 0}, 10);
  VirtualCamera* b = Shot("B", {10, 0, 0}, 1);
  VirtualCamera* c = Shot("C", {0, 0, 10}, 1);
  Frames(1);
  brain->defaultBlend = {CameraBlendStyle::Linear, 1.0f};
  b->priority = 20;
  Frames(1);
  Frames(5, 0.1);
  const Vec3 before = View();
  EXPECT_NEAR(before.x, 5, 1e-3f);
  c->priority = 30;
  Frames(1, 0.1);
  EXPECT_TRUE(Near(View(), before + Vec3(1, 0, 0), 1e-3f)) << "the new blend starts from the running one";
  EXPECT_EQ(brain->ActiveVirtualCamera(), c);
  // The inner blend keeps running: at 0.5 s it has reached B, and the outer blend is half way to C.
  Frames(5, 0.1);
  EXPECT_TRUE(Near(View(), {5, 0, 5}, 1e-3f));
  Frames(5, 0.1);
  EXPECT_TRUE(Near(View(), {0, 0, 10}, 1e-3f));
  EXPECT_FALSE(brain->IsBlending());
  (void)a;
}

TEST_F(BrainTest, BlendFromADestroyedCameraStartsFromTheLastView) {
  VirtualCamera* a = Shot("A", {0, 0, 0}, 10);
  Shot("B", {10, 0, 0}, 5);
  Frames(1);
  brain->defaultBlend = {CameraBlendStyle::Linear, 1.0f};
  Destroy(a->GetGameObject());
  Frames(1);  // the destruction happens at the end of this frame
  Frames(1);
  EXPECT_TRUE(Near(View(), {0, 0, 0}));
  Frames(2, 0.25);
  EXPECT_NEAR(View().x, 5, 1e-3f);
  Frames(2, 0.25);
  EXPECT_NEAR(View().x, 10, 1e-3f);
}

/// Moves its object along +x by one metre per call, in FixedUpdate or in Update.
class Pusher final : public Behaviour {
 public:
  bool inFixed = false;
  void Update() override {
    if (!inFixed) Push();
  }
  void FixedUpdate() override {
    if (inFixed) Push();
  }
  void Push() { GetTransform()->Translate({1, 0, 0}, true); }
};

struct TimingCase {
  CameraUpdateMethod method;
  bool targetInFixed;
  std::vector<int> headingSteps;  // frames of 0.01 s; a fixed step every second frame
};

class UpdateTiming : public CameraTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(UpdateTiming, CamerasAndViewMoveAtTheBrainsTiming) {
  // A free-look camera turning at 100 degrees a second of its own updates shows when it was updated.
  const TimingCase& c = GetParam();
  brain->updateMethod = c.method;
  GameObject* target = GameObject::Create("Target");
  target->AddComponent<Pusher>()->inFixed = c.targetInFixed;
  auto* look = GameObject::Create("FreeLook")->AddComponent<FreeLookCamera>();
  look->follow = target->GetTransform();
  look->xAxis.inputAxisName = "";
  look->yAxis.inputAxisName = "";
  look->xAxis.maxSpeed = 100;
  look->xAxis.inputAxisValue = 1;
  Frames(2, 0.01);  // settle: the first update snaps without turning
  std::vector<int> steps;
  float last = look->xAxis.value;
  for (int i = 0; i < 6; ++i) {
    Frames(1, 0.01);
    steps.push_back(static_cast<int>(std::lround((look->xAxis.value - last) * 10)));
    last = look->xAxis.value;
    // Whenever the camera moved, the view shows where it is now.
    if (steps.back() != 0) {
      EXPECT_TRUE(Near(View(), look->State().position, 1e-4f)) << "frame " << i;
    }
  }
  EXPECT_EQ(steps, c.headingSteps);
}

INSTANTIATE_TEST_SUITE_P(
    Brain, UpdateTiming,
    ::testing::Values(TimingCase{CameraUpdateMethod::LateUpdate, false, {10, 10, 10, 10, 10, 10}},
                      TimingCase{CameraUpdateMethod::LateUpdate, true, {10, 10, 10, 10, 10, 10}},
                      TimingCase{CameraUpdateMethod::FixedUpdate, false, {0, 20, 0, 20, 0, 20}},
                      TimingCase{CameraUpdateMethod::FixedUpdate, true, {0, 20, 0, 20, 0, 20}},
                      // Smart: a target moved by the fixed steps puts its camera in them; one moved in
                      // Update keeps it to the frames.
                      TimingCase{CameraUpdateMethod::SmartUpdate, true, {0, 20, 0, 20, 0, 20}},
                      TimingCase{CameraUpdateMethod::SmartUpdate, false, {10, 10, 10, 10, 10, 10}}));

TEST_F(BrainTest, FixedTimingLeavesTheViewAloneInFramesWithoutAStep) {
  brain->updateMethod = CameraUpdateMethod::FixedUpdate;
  VirtualCamera* a = Shot("A", {0, 0, 0});
  Frames(2, 0.01);  // the second frame has the first fixed step
  ASSERT_TRUE(Near(View(), {0, 0, 0}));
  a->GetTransform()->SetPosition({1, 0, 0});
  Frames(1, 0.01);
  EXPECT_TRUE(Near(View(), {0, 0, 0})) << "no fixed step in this frame";
  Frames(1, 0.01);
  EXPECT_TRUE(Near(View(), {1, 0, 0}));
  Time::SetTimeScale(0);
  a->GetTransform()->SetPosition({2, 0, 0});
  Frames(5, 0.01);
  EXPECT_TRUE(Near(View(), {1, 0, 0})) << "no fixed steps at time scale 0";
  Time::SetTimeScale(1);
}

}  // namespace
}  // namespace cameratest
