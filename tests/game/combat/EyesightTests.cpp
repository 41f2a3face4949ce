// A watcher's sight cycle loaded from scene data and stepped frame by frame: the first look at start,
// one every 20 s after it with the "Sight" tweens restarted (and no others), the sight and target
// switched on again after something switched them off, and the cycle's end with its object.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenAnimation.h"
#include "game/combat/Eyesight.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace combattest {
namespace {

using namespace engine;

// The sight grows from nothing over a second ("Sight") and can drift sideways ("Drift", not part of
// the cycle); both it and the target start switched off.
constexpr const char* kWatchScene = R"({ "objects": [
  { "id": "teacher", "name": "Teacher", "components": [ { "type": "Eyesight", "Sight": "#sight", "Target": "#target" } ] },
  { "id": "sight", "name": "Sight", "active": false, "components": [
    { "type": "engine::TweenAnimation", "tweens": [
      { "id": "Sight", "kind": "Scale", "from": 0, "endValue": 1, "duration": 1, "ease": "Linear", "autoPlay": false },
      { "id": "Drift", "kind": "LocalMove", "from": [0, 0, 0], "endValue": [1, 0, 0], "duration": 1, "ease": "Linear", "autoPlay": false } ] } ] },
  { "id": "target", "name": "Target", "active": false }
] })";

struct EyesightTest : gametest::GameTest {
  GameObject* teacher = nullptr;
  GameObject* sight = nullptr;
  GameObject* target = nullptr;
  /// Seconds (scaled) at which the sight was seen coming on, frame by frame.
  std::vector<double> lookedAt;
  bool wasOn = false;

  EyesightTest() {
    content.Write("scenes/Watch.json", kWatchScene);
    Load("Watch");
    teacher = GameObject::Find("Teacher");
    if (const Eyesight* eyes = teacher ? teacher->GetComponent<Eyesight>() : nullptr) {
      sight = eyes->Sight.Get();
      target = eyes->Target.Get();
    }
  }
  void Watch(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
      Frames(1);
      const bool on = sight->ActiveSelf();
      if (on && !wasOn) lookedAt.push_back(Time::TimeSinceStart());
      wasOn = on;
    }
  }
  float Scale() const { return sight->GetTransform()->GetLocalScale().x; }
};

TEST_F(EyesightTest, LooksAtStartAndEveryTwentySecondsRestartingOnlyTheSightTweens) {
  ASSERT_TRUE(teacher && sight && target);
  Watch(0.02);
  EXPECT_TRUE(sight->ActiveSelf());
  EXPECT_TRUE(target->ActiveSelf());
  EXPECT_LT(Scale(), 0.1f) << "the sight grows from the start of its tween";
  sight->GetComponent<TweenAnimation>()->DOPlayById("Drift");
  Watch(2);
  EXPECT_FLOAT_EQ(Scale(), 1);
  EXPECT_FLOAT_EQ(sight->GetTransform()->GetLocalPosition().x, 1);

  // Something else switches both off; the next look switches them on again, grown anew.
  sight->SetActive(false);
  target->SetActive(false);
  wasOn = false;
  Watch(17.95);
  EXPECT_FALSE(sight->ActiveSelf()) << "not before 20 s";
  Watch(0.1);
  EXPECT_TRUE(sight->ActiveSelf());
  EXPECT_TRUE(target->ActiveSelf());
  EXPECT_LT(Scale(), 0.1f);
  EXPECT_FLOAT_EQ(sight->GetTransform()->GetLocalPosition().x, 1) << "only the \"Sight\" tweens restart";

  sight->SetActive(false);
  wasOn = false;
  Watch(21);
  ASSERT_EQ(lookedAt.size(), 3u);
  EXPECT_NEAR(lookedAt[1] - lookedAt[0], Eyesight::kPeriod, 0.021);
  EXPECT_NEAR(lookedAt[2] - lookedAt[1], Eyesight::kPeriod, 0.021);
}

// The cycle is started at start only: switched off, the watcher stops looking for good.
TEST_F(EyesightTest, DeactivatingTheWatcherEndsTheCycleAndReactivatingDoesNotStartItAgain) {
  Watch(1);
  sight->SetActive(false);
  teacher->SetActive(false);
  Watch(25);
  teacher->SetActive(true);
  Watch(45);
  EXPECT_FALSE(sight->ActiveSelf());
  EXPECT_EQ(lookedAt.size(), 1u);
}

}  // namespace
}  // namespace combattest
