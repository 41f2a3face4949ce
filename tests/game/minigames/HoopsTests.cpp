// The basketball throw and its trajectory preview on a small level from data, with a stepped clock: the
// player's animator plays a short "Throw" whose events release the ball and bring the next one, the
// meter is a slider, and the activity's ends reach a probe. What the meter shows over time, what a press
// freezes and counts, the ball's impulse, the end after ten balls, and how closely the preview follows
// the real ball.

#include "tests/game/minigames/MinigameTestSupport.h"

#include <cmath>
#include <map>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/input/InputRig.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "game/frame/ActivityManager.h"
#include "game/frame/UIManager.h"
#include "game/minigames/BasketBall.h"
#include "game/minigames/Trajectory.h"

using namespace gametest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr double kDt = 0.01;

/// The level: the interface with a touch-controls rig, the player (an animator whose "Throw" releases
/// at 0.5 s and takes the next ball at 0.9 s), the thrower with its meter, ball, release point, ball in
/// hand and count, and the preview. `extra` goes into the level's children.
std::string HoopsScene(float ballMass, const std::string& extra = "") {
  return R"({ "objects": [
  { "id": "ui", "name": "UI", "components": [ { "type": "Tavik::UIManager", "InitFromGameManager": false,
      "MissionCompletePanel": "#complete", "MissionFailedPanel": "#failed", "InputRig": "#rig:engine::InputRig" } ],
    "children": [
      { "id": "rig", "name": "Rig", "components": [ { "type": "engine::InputRig" } ] },
      { "id": "complete", "name": "Complete", "active": false },
      { "id": "failed", "name": "Failed", "active": false } ] },
  { "id": "player", "name": "Player", "tag": "Player",
    "components": [ { "type": "engine::Animator", "controller": "controller:Thrower" } ] },
  { "id": "frame", "name": "Frame", "components": [ { "type": "Tavik::GameManager", "Player": "#player:engine::Animator" } ] },
  { "id": "log", "name": "Log", "components": [ { "type": "oaktest::Probe" } ] },
  { "id": "env", "name": "Yard", "components": [
      { "type": "Tavik::ActivityManager", "Activity": [ { "LevelIndex": 3, "m_Activity": "#level" } ] } ],
    "children": [
      { "id": "level", "name": "Hoops", "components": [ { "type": "Tavik::Activity",
          "OnComplete": [ )" + Say("complete") + R"( ], "OnFailed": [ )" + Say("failed") + R"( ] } ],
        "children": [
          { "id": "meter", "name": "Meter", "components": [
              { "type": "engine::Slider", "minValue": 0, "maxValue": 14, "wholeNumbers": true, "value": 0 } ] },
          { "id": "count", "name": "Count", "components": [ { "type": "engine::RichText", "text": "10" } ] },
          { "id": "ballTemplate", "name": "BallTemplate", "tag": "Football", "active": false,
            "transform": { "scale": [0.24, 0.24, 0.24] },
            "components": [ { "type": "engine::SphereCollider" },
                            { "type": "engine::Rigidbody", "mass": )" + std::to_string(ballMass) + R"(, "useGravity": false } ] },
          { "id": "release", "name": "Release", "transform": { "position": [0, 20, 0] } },
          { "id": "inHand", "name": "BallInHand" },
          { "id": "thrower", "name": "Thrower", "components": [ { "type": "BasketBall", "SLider": "#meter:engine::Slider",
              "Ball": "#ballTemplate", "InstentiatePosition": "#release", "BallInHand": "#inHand",
              "TotalBallsText": "#count:engine::RichText" } ] } )" + extra + R"( ] } ] } ] })";
}

class Hoops : public MinigameTest {
 protected:
  Hoops() {
    engine::AnimSystem::Current();
    content.Write("anim/clips/Stand.json", R"({ "length": 1, "loop": true })");
    content.Write("anim/clips/ThrowTest.json", R"({ "length": 1.2, "events": [
        { "time": 0.5, "function": "ForceToBall" }, { "time": 0.9, "function": "GetBall" } ] })");
    content.Write("anim/controllers/Thrower.json", R"({ "layers": [ { "states": [
        { "name": "Stand", "clip": "anim:Stand" },
        { "name": "Throw", "clip": "anim:ThrowTest", "transitions": [ { "to": "Stand", "exitTime": 1, "duration": 0 } ] } ] } ] })");
  }

  void StartLevel(float ballMass = 1, const std::string& extra = "") {
    engine::Prefs::SetInt("Activity", 3);
    content.Write("scenes/Hoops.json", HoopsScene(ballMass, extra));
    ASSERT_NE(Load("Hoops"), nullptr) << ::testing::PrintToString(log.Texts());
    rt->Frame(kDt);
    Tavik::ActivityManager::Instance()->Init();
    rt->Frame(kDt);  // the thrower starts
    thrower = engine::FindObjectOfType<BasketBall>();
    ASSERT_NE(thrower, nullptr);
    meter = thrower->SLider.Get();
  }

  void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / kDt)), kDt); }
  /// Steps until the meter reads `value` on its way up (or down), at most 5 s.
  void UntilMeter(float value, bool rising = true) {
    for (int i = 0; i < 500; ++i) {
      if (meter->value == value && thrower->balls1 == rising && thrower->BallThrow) return;
      rt->Frame(kDt);
    }
    FAIL() << "the meter never read " << value;
  }
  /// Balls thrown so far (live copies of the template).
  static std::vector<engine::Rigidbody*> Balls() {
    std::vector<engine::Rigidbody*> out;
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Football"))
      if (go->GetName() == "BallTemplate(Clone)") out.push_back(go->GetComponent<engine::Rigidbody>());
    return out;
  }
  static bool RigOn() { return Tavik::UIManager::Instance()->InputRig->IsEnabled(); }

  BasketBall* thrower = nullptr;
  engine::Slider* meter = nullptr;
};

TEST_F(Hoops, TheMeterSweepsUpAndDownInWholeStepsEveryFraction) {
  StartLevel();
  // The value at each change and when it came, over two sweeps.
  std::vector<float> values{meter->value};
  std::vector<double> at{engine::Time::TimeSinceStart()};
  while (values.size() < 60) {
    rt->Frame(kDt);
    if (meter->value == values.back()) continue;
    values.push_back(meter->value);
    at.push_back(engine::Time::TimeSinceStart());
  }
  // One up at a time to 14, one down at a time to 0, and up again.
  std::vector<float> expected{values.front()};
  float step = 1;
  while (expected.size() < values.size()) {
    if (expected.back() + step > 14 || expected.back() + step < 0) step = -step;
    expected.push_back(expected.back() + step);
  }
  EXPECT_EQ(values, expected);
  // A step every 0.07 s, one frame more where a new sweep starts at the bottom.
  for (std::size_t i = 2; i < at.size(); ++i) {
    const double gap = at[i] - at[i - 1];
    EXPECT_GE(gap, 0.07 - 1e-9) << "step " << i;
    EXPECT_LE(gap, 0.07 + 2 * kDt + 1e-9) << "step " << i;
  }
}

TEST_F(Hoops, APressFreezesTheMeterCountsTheBallAndPlaysTheThrowOnce) {
  StartLevel();
  UntilMeter(6);
  thrower->BasketButton();
  Seconds(0.3);
  EXPECT_EQ(meter->value, 6);
  EXPECT_EQ(thrower->TotalBalls, 9);
  EXPECT_EQ(Label("Count"), "9");
  EXPECT_TRUE(thrower->m_Animator->GetCurrentAnimatorStateInfo(0).IsName("Throw"));
  // Pressed again while the throw is under way: nothing is counted and the throw is not restarted.
  const float timeInThrow = thrower->m_Animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  thrower->BasketButton();
  Seconds(0.05);
  EXPECT_EQ(thrower->TotalBalls, 9);
  EXPECT_GT(thrower->m_Animator->GetCurrentAnimatorStateInfo(0).normalizedTime, timeInThrow);

  // The release (0.5 s into the throw) sends a ball and empties the hand; the throw's end fills it.
  EXPECT_TRUE(Balls().empty());
  Seconds(0.25);
  EXPECT_EQ(Balls().size(), 1u);
  EXPECT_EQ(engine::GameObject::Find("BallInHand"), nullptr);
  Seconds(0.45);
  EXPECT_NE(engine::GameObject::Find("BallInHand"), nullptr);
  EXPECT_FALSE(thrower->Downabutton);
  EXPECT_EQ(meter->value, 6);
}

TEST_F(Hoops, TheBallLeavesWithTheImpulseOfTheMeterAlongMinusX) {
  StartLevel(2);
  for (const float power : {0.0f, 5.0f, 14.0f}) {
    thrower->BasketButton();
    meter->SetValue(power);
    thrower->ForceToBall();
    engine::Rigidbody* ball = Balls().back();
    EXPECT_EQ(ball->GetTransform()->GetPosition(), (engine::Vec3{0, 20, 0}));
    EXPECT_TRUE(ball->useGravity);
    // Mass 2: half the impulse in metres per second.
    const engine::Vec3 v = ball->GetVelocity();
    EXPECT_NEAR(v.x, -power / 2, 1e-4f) << power;
    EXPECT_NEAR(v.y, 0.469f * power / 2, 1e-4f) << power;
    EXPECT_NEAR(v.z, 0, 1e-5f) << power;
    thrower->GetBall();
  }
  EXPECT_EQ(Balls().size(), 3u);
}

TEST_F(Hoops, TheMeterRunsOnTwoSecondsAfterTheReleaseUnlessAnotherThrowIsUnderWay) {
  StartLevel();
  UntilMeter(9);
  thrower->BasketButton();
  Seconds(0.55);  // released
  ASSERT_EQ(Balls().size(), 1u);
  Seconds(1.9);
  EXPECT_EQ(meter->value, 9);
  Seconds(0.1);
  EXPECT_EQ(meter->value, 10);  // on from where it stopped, still rising

  // A second throw pressed late in the pause: the first pause ends during it and the meter stays where
  // it stopped until the second release, which flies with that value.
  UntilMeter(4, false);
  thrower->BasketButton();
  Seconds(2.2);
  thrower->BasketButton();
  Seconds(0.6);
  ASSERT_EQ(Balls().size(), 3u);
  EXPECT_EQ(meter->value, 4);
  EXPECT_NEAR(Balls().back()->GetVelocity().x, -4, 0.05f);
  Seconds(1.2);
  EXPECT_EQ(meter->value, 4);
  Seconds(0.9);
  EXPECT_LT(meter->value, 4);  // 2 s after the second release, on down
  EXPECT_FALSE(thrower->balls1);
}

TEST_F(Hoops, TheTenthBallFailsTheLevelOnceAndStopsTheTouchControls) {
  StartLevel();
  for (int ball = 1; ball <= 9; ++ball) {
    thrower->BasketButton();
    Seconds(1.0);
  }
  EXPECT_THAT(ProbeCalls(), IsEmpty());
  EXPECT_TRUE(RigOn());
  thrower->BasketButton();
  EXPECT_EQ(Label("Count"), "0");
  rt->Frame(kDt);
  // Failed in the next frame, before the tenth ball has left the hands.
  EXPECT_THAT(ProbeCalls(), ElementsAre("Say failed"));
  EXPECT_EQ(Balls().size(), 9u);
  EXPECT_FALSE(RigOn());
  EXPECT_TRUE(thrower->failed);
  EXPECT_EQ(thrower->TotalBalls, 10);
  Seconds(3);
  for (int ball = 0; ball < 10; ++ball) {
    thrower->BasketButton();
    Seconds(1.0);
  }
  EXPECT_THAT(ProbeCalls(), ElementsAre("Say failed"));
}

// The preview beside the thrower, in a yard with a floor 20 m below the release point.
const std::string kPreview = R"(,
    { "id": "floor", "name": "Floor", "transform": { "position": [0, -0.5, 0], "scale": [200, 1, 200] },
      "components": [ { "type": "engine::BoxCollider" } ] },
    { "id": "preview", "name": "Preview", "components": [
        { "type": "Trajectory", "Thrower": "#thrower:BasketBall", "Line": "#preview:engine::LineRenderer", "PredictionSteps": 30 },
        { "type": "engine::LineRenderer" } ] })";

/// Where a path of ball centres first comes down to `height`, between the two points around it.
engine::Vec3 Crossing(const std::vector<engine::Vec3>& path, float height) {
  for (std::size_t i = 1; i < path.size(); ++i)
    if (path[i - 1].y > height && path[i].y <= height) {
      const float t = (path[i - 1].y - height) / (path[i - 1].y - path[i].y);
      return path[i - 1] + (path[i] - path[i - 1]) * t;
    }
  return engine::Vec3{std::nanf("")};
}

TEST_F(Hoops, ThePreviewFollowsTheRealBallWithinCentimetresAndLandsWhereItDoes) {
  StartLevel(2, kPreview);  // a heavier ball than the preview's plain sphere
  auto* preview = engine::FindObjectOfType<Trajectory>();
  ASSERT_NE(preview, nullptr);
  const float radius = 0.12f;
  for (const float power : {3.0f, 7.0f, 10.0f, 14.0f}) {
    thrower->BasketButton();
    meter->SetValue(power);
    rt->Frame(kDt);
    // The line shows the next throw at this power: the release point, then 30 steps ahead.
    ASSERT_EQ(preview->Points().size(), 31u);
    EXPECT_EQ(preview->Points().front(), (engine::Vec3{0, 20, 0}));
    const std::vector<engine::Vec3> predicted = preview->Predict(thrower->ReleasePoint(), BasketBall::ThrowImpulse(power), 150);
    ASSERT_EQ(predicted.size(), 150u);
    EXPECT_LT(engine::math::Distance(predicted[29], preview->Points().back()), 1e-5f);

    thrower->ForceToBall();
    engine::Rigidbody* ball = Balls().back();
    // The real ball, once per fixed step of the first second, then until it lands.
    std::vector<engine::Vec3> real{thrower->ReleasePoint()};
    float worst = 0;
    while (real.size() < 200 && real.back().y > radius + 0.05f) {
      rt->Frame(engine::Time::FixedDeltaTime());
      real.push_back(ball->GetPosition());
      const std::size_t step = real.size() - 2;
      if (step < 50) worst = std::max(worst, engine::math::Distance(real.back(), predicted[step]));
    }
    EXPECT_LT(worst, 0.03f) << "power " << power;
    std::vector<engine::Vec3> path{thrower->ReleasePoint()};
    path.insert(path.end(), predicted.begin(), predicted.end());
    const engine::Vec3 landed = Crossing(real, radius + 0.05f);
    const engine::Vec3 foreseen = Crossing(path, radius + 0.05f);
    EXPECT_LT(engine::math::Distance(landed, foreseen), 0.03f) << "power " << power;
    thrower->GetBall();
  }
}

TEST_F(Hoops, WhileThePreviewIsOnItStepsTheMainWorldItselfAndHandsTheSteppingBack) {
  StartLevel(1, kPreview + R"(,
    { "id": "drop", "name": "Drop", "transform": { "position": [50, 100, 0] },
      "components": [ { "type": "engine::SphereCollider" }, { "type": "engine::Rigidbody" } ] })");
  auto* preview = engine::FindObjectOfType<Trajectory>();
  auto* drop = engine::GameObject::Find("Drop")->GetComponent<engine::Rigidbody>();
  EXPECT_FALSE(engine::Physics::GetAutoSimulation());
  // One second of frames: the falling body has had fifty steps, not a hundred, and the ghost stayed in
  // a world of its own.
  const double before = drop->GetVelocity().y;
  for (int i = 0; i < 50; ++i) rt->Frame(0.02);
  EXPECT_NEAR(drop->GetVelocity().y - before, -9.81, 0.05);
  EXPECT_EQ(engine::PhysicsSystem::Current().World(0)->BodyCount(), 2);  // the floor and the drop
  EXPECT_TRUE(preview->scenePredictionPhysics.IsValid());
  EXPECT_NE(preview->scenePredictionPhysics, preview->sceneMainPhysics);

  preview->GetGameObject()->SetActive(false);
  EXPECT_TRUE(engine::Physics::GetAutoSimulation());
  const double off = drop->GetVelocity().y;
  for (int i = 0; i < 50; ++i) rt->Frame(0.02);
  EXPECT_NEAR(drop->GetVelocity().y - off, -9.81, 0.05);
}

}  // namespace
