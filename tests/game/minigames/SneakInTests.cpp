// The sneaking mini-game and its walk controller on characters built in code over a small navmesh,
// stepped at 60 frames a second with the pointer pressed and released as a finger would: the hold and
// release cycle with the positions, the detection box and the animator flags, the meter's rise and
// the Complete list, two visits adding up; the patrol between two points and the chase of the player.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavSystem.h"
#include "engine/services/ThirdPersonCharacter.h"
#include "engine/ui/Image.h"
#include "game/frame/GameManager.h"
#include "game/minigames/AICharacterControl.h"
#include "game/minigames/SneakIn.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace minigametest {
namespace {

using namespace engine;
using playertest::Near;

constexpr double kFrame = 1.0 / 60;

constexpr const char* kSneakerController = R"({
  "parameters": [ { "name": "Forward", "type": "float" }, { "name": "Turn", "type": "float" },
                  { "name": "OnGround", "type": "bool", "default": true }, { "name": "Sneak", "type": "bool" },
                  { "name": "Cheat", "type": "bool" }, { "name": "GoingBack", "type": "bool" } ],
  "layers": [ { "name": "Base", "default": "Still", "states": [ { "name": "Still", "clip": "anim:Still" } ] } ] })";

struct WalkTest : playertest::PlayerTest {
  WalkTest() {
    NavSystem::Install(*rt);
    content.Write("anim/controllers/Sneaker.json", kSneakerController);
    GameObject* floor = Floor({0, -0.5f, 0}, {12, 1, 12});
    floor->AddComponent<NavMeshSurface>()->cellSize = 0.2f;
  }

  static GameObject* Point(const char* name, Vec3 position, float yaw = 0) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPositionAndRotation(position, math::Euler({0, yaw, 0}));
    return go;
  }
  /// A walking character at `position`: animator, body without gravity, capsule, agent, walker (its
  /// root motion off: the agent carries it) and walk controller.
  AICharacterControl* Walker(const char* name, Vec3 position, float yaw = 0) {
    GameObject* go = Point(name, position, yaw);
    go->SetLayer(2);
    go->AddComponent<Animator>()->SetController(Assets::Current().Get<AnimatorController>("Sneaker"));
    auto* body = go->AddComponent<Rigidbody>();
    body->useGravity = false;
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->center = {0, 0.8f, 0};
    capsule->radius = 0.25f;
    capsule->height = 1.5f;
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->radius = 0.3f;
    agent->acceleration = 20;
    auto* walker = go->AddComponent<ThirdPersonCharacter>();
    walker->moveSpeedMultiplier = 0;
    walker->groundMask = 1;
    return go->AddComponent<AICharacterControl>();
  }
  void Step(int frames = 1) { Frames(frames, kFrame); }
  template <class Fn>
  bool StepUntil(Fn done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  static float Yaw(const GameObject* go) { return go->GetTransform()->GetEulerAngles().y; }
  static Vec3 Flat(const GameObject* go) {
    const Vec3 p = go->GetTransform()->GetPosition();
    return {p.x, 0, p.z};
  }
};

/// The mini-game: a pupil parked at the start (0, 0, -3) facing +z, the cheating spot at (2, 0, 3)
/// facing +x with its "End" volume, the meter, and the detection box on a child.
struct SneakTest : WalkTest {
  GameObject* start = nullptr;
  GameObject* spot = nullptr;
  GameObject* pupil = nullptr;
  SneakIn* sneak = nullptr;
  Image* meter = nullptr;
  BoxCollider* box = nullptr;
  int completes = 0;
  std::vector<double> completeTimes;

  SneakTest() {
    start = Point("Start", {0, 0, -3});
    spot = Point("Spot", {2, 0, 3}, 90);
    spot->SetTag("End");
    auto* volume = spot->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->center = {0, 0.6f, 0};
    volume->size = {1, 1.2f, 1};
    meter = GameObject::Create("Meter")->AddComponent<Image>();
    meter->fillAmount = 0;

    AICharacterControl* ai = Walker("Pupil", {0, 0, -3});
    pupil = ai->GetGameObject();
    pupil->GetComponent<Rigidbody>()->isKinematic = true;
    pupil->GetComponent<CapsuleCollider>()->SetEnabled(false);
    pupil->GetComponent<ThirdPersonCharacter>()->SetEnabled(false);
    GameObject* detection = GameObject::Create("DetectionBox");
    detection->GetTransform()->SetParent(pupil->GetTransform(), false);
    detection->SetTag("Sneaking");
    box = detection->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->center = {0, 0.6f, 0.1f};
    box->size = {0.8f, 1.2f, 0.9f};
    box->SetEnabled(false);

    sneak = pupil->AddComponent<SneakIn>();
    sneak->CheatingImage = meter;
    sneak->AI = ai;
    sneak->StartPoint = start;
    sneak->EndPoint = spot;
    sneak->PlayerDetectionBox = box;
    sneak->Complete.AddListener([this] {
      ++completes;
      completeTimes.push_back(Time::TimeSinceStart());
    });
    Step();
  }

  static void Press() { Input::PointerDown({600, 300}); }
  static void Release() { Input::PointerUp({600, 300}); }
  Animator& Anim() const { return *pupil->GetComponent<Animator>(); }
  bool Flag(const char* name) const { return Anim().GetBool(name); }
  bool Parked() const {
    return !pupil->GetComponent<CapsuleCollider>()->IsEnabled() && !pupil->GetComponent<ThirdPersonCharacter>()->IsEnabled() &&
           pupil->GetComponent<Rigidbody>()->isKinematic;
  }
  float Speed() const { return pupil->GetComponent<NavMeshAgent>()->speed; }
  /// Holds until the pupil is at the spot (RotationOfPlayer), then `frames` frames more; the frames
  /// at the spot are counted into `cheating`, the one it arrived in included (the "End" volume is
  /// entered in a fixed step, before that frame's Update).
  void VisitTheSpot(int frames, int& cheating) {
    Press();
    ASSERT_TRUE(StepUntil([&] { return sneak->RotationOfPlayer; }, 6)) << "never reached the spot";
    ++cheating;
    for (int i = 0; i < frames; ++i) {
      Step();
      if (sneak->RotationOfPlayer) ++cheating;
    }
  }
  void GoBackAndPark() {
    Release();
    Step();
    ASSERT_TRUE(StepUntil([&] { return !sneak->goingback; }, 6)) << "never parked";
  }
};

TEST_F(SneakTest, HoldingSneaksToTheSpotWithTheBoxOnAndLettingGoParksAtTheStart) {
  EXPECT_TRUE(Parked());
  Press();
  Step();
  EXPECT_TRUE(log.Contains("start raycast: True"));
  EXPECT_TRUE(sneak->start_raycast);
  EXPECT_TRUE(box->IsEnabled());
  EXPECT_FALSE(Parked());
  EXPECT_TRUE(pupil->GetComponent<CapsuleCollider>()->IsEnabled());
  EXPECT_TRUE(Flag("Sneak"));
  EXPECT_EQ(Speed(), SneakIn::kSneakSpeed);
  EXPECT_EQ(sneak->AI->target.Get(), spot->GetTransform());

  ASSERT_TRUE(StepUntil([&] { return sneak->RotationOfPlayer; }, 6));
  // Its detection box has touched the volume around the spot.
  EXPECT_LT(math::Distance(Flat(pupil), Flat(spot)), 1.3f);
  EXPECT_FALSE(Flag("Cheat"));
  Step(25);
  EXPECT_FALSE(Flag("Cheat")) << "not before half a second";
  Step(10);
  EXPECT_TRUE(Flag("Cheat"));
  Step(60);
  EXPECT_TRUE(Near(Flat(pupil), Flat(spot), 0.05f));
  EXPECT_NEAR(Yaw(pupil), 90, 1) << "turned to the spot's facing";

  Release();
  Step();
  EXPECT_TRUE(log.Contains("start raycast: False"));
  EXPECT_FALSE(box->IsEnabled());
  EXPECT_TRUE(sneak->goingback);
  EXPECT_TRUE(Flag("GoingBack"));
  EXPECT_FALSE(Flag("Sneak"));
  EXPECT_FALSE(Flag("Cheat"));
  EXPECT_FALSE(sneak->RotationOfPlayer);
  EXPECT_EQ(Speed(), SneakIn::kReturnSpeed);
  EXPECT_EQ(sneak->AI->target.Get(), start->GetTransform());

  ASSERT_TRUE(StepUntil([&] { return !sneak->goingback; }, 6));
  EXPECT_TRUE(Parked());
  EXPECT_FALSE(Flag("GoingBack"));
  // At the start point, on the navmesh (whose height is a voxel above the floor here).
  EXPECT_TRUE(Near(pupil->GetTransform()->GetPosition(), start->GetTransform()->GetPosition(), 0.11f));
  EXPECT_TRUE(Near(Flat(pupil), Flat(start), 1e-3f));
  EXPECT_LT(math::Angle(pupil->GetTransform()->GetRotation(), start->GetTransform()->GetRotation()), 0.01f);
  Step(60);
  EXPECT_TRUE(Near(Flat(pupil), Flat(start), 0.02f)) << "stays parked instead of running on past the start";
  EXPECT_EQ(log.Count("start raycast: True"), 1);
  EXPECT_EQ(log.Count("start raycast: False"), 1);
}

TEST_F(SneakTest, LettingGoOnTheWaySendsItBackAndPressingAgainSneaksForwardAgain) {
  Press();
  Step(20);
  const float towards = pupil->GetTransform()->GetPosition().z;
  EXPECT_GT(towards, -2.5f);
  Release();
  Step(3);
  EXPECT_EQ(sneak->AI->target.Get(), start->GetTransform());
  Press();
  Step(30);
  EXPECT_EQ(sneak->AI->target.Get(), spot->GetTransform());
  EXPECT_GT(pupil->GetTransform()->GetPosition().z, towards);
  EXPECT_TRUE(box->IsEnabled());
  GoBackAndPark();
  EXPECT_TRUE(Parked());
  EXPECT_EQ(meter->fillAmount, 0.0f) << "never reached the spot";
}

// Every frame at the spot adds one step; the level is kept between visits and after letting go.
TEST_F(SneakTest, TheMeterRisesOneStepAFrameAtTheSpotAndTwoVisitsAddUp) {
  int cheating = 0;
  VisitTheSpot(60, cheating);
  EXPECT_NEAR(meter->fillAmount, SneakIn::kMeterStep * cheating, 1e-5f);
  GoBackAndPark();
  const float afterFirst = meter->fillAmount;
  EXPECT_NEAR(afterFirst, SneakIn::kMeterStep * cheating, 1e-5f);
  VisitTheSpot(40, cheating);
  GoBackAndPark();
  EXPECT_NEAR(meter->fillAmount, SneakIn::kMeterStep * cheating, 1e-5f);
  EXPECT_GT(meter->fillAmount, afterFirst);
  EXPECT_EQ(completes, 0);
}

// 250 frames fill it exactly; Complete waits for the routines that wake 10 s after their rise and find
// it full, which go on waking after the finger is lifted, and then ends.
TEST_F(SneakTest, AFullMeterFiresCompleteFromTenSecondsAfterTheFirstRiseAlsoAfterLettingGo) {
  Press();
  ASSERT_TRUE(StepUntil([&] { return meter->fillAmount > 0; }, 6));
  const double firstRise = Time::TimeSinceStart();
  ASSERT_TRUE(StepUntil([&] { return meter->fillAmount == 1.0f; }, 6));
  EXPECT_NEAR(Time::TimeSinceStart() - firstRise, 249 * kFrame, kFrame / 2) << "250 steps, the first one included";
  Step(60);
  EXPECT_EQ(meter->fillAmount, 1.0f);
  GoBackAndPark();
  ASSERT_TRUE(StepUntil([&] { return completes > 0; }, 12));
  EXPECT_NEAR(completeTimes.front() - firstRise, SneakIn::kFullCheckDelay, kFrame * 1.5);
  // The routines that rose after the meter was full find it full too: about one a frame.
  Step(60);
  EXPECT_GT(completes, 50);
  const int fired = completes;
  Step(12 * 60);
  const int later = completes;
  Step(60);
  EXPECT_EQ(completes, later) << "no routine is left once the visit's have woken";
  EXPECT_GT(later, fired);
}

TEST_F(SneakTest, AMeterThatIsNotFullNeverFiresComplete) {
  int cheating = 0;
  VisitTheSpot(120, cheating);
  GoBackAndPark();
  Step(15 * 60);
  EXPECT_LT(meter->fillAmount, 1.0f);
  EXPECT_EQ(completes, 0);
}

TEST_F(WalkTest, APatrolWalksBackAndForthBetweenItsPointsTurningAtEachEnd) {
  GameObject* a = Point("A", {-2, 0, 0});
  GameObject* b = Point("B", {2, 0, 0});
  AICharacterControl* ai = Walker("Teacher", {-2, 0, 0}, 90);
  ai->targetTeacherPoint = a->GetTransform();
  ai->endPoint = b->GetTransform();
  ai->GetGameObject()->GetComponent<NavMeshAgent>()->speed = 1;
  Step();
  EXPECT_FALSE(ai->agent->updateRotation);
  EXPECT_TRUE(ai->agent->updatePosition);

  // The legs, as the point each one began at, and the heading in the middle of each.
  std::string legs;
  std::vector<float> headings;
  float lowest = 0, highest = 0;
  for (int i = 0; i < 30 * 60; ++i) {
    Step();
    const float x = ai->GetTransform()->GetPosition().x;
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
    const char at = ai->Distance <= AICharacterControl::kPatrolReach ? 'A' : ai->Distance1 <= AICharacterControl::kPatrolReach ? 'B' : 0;
    if (at && (legs.empty() || legs.back() != at)) legs += at;
    if (std::abs(x) < 0.05f) headings.push_back(Yaw(ai->GetGameObject()));
  }
  EXPECT_EQ(legs.substr(0, 6), "ABABAB");
  EXPECT_GT(highest, 1.4f);
  EXPECT_LT(lowest, -1.4f);
  EXPECT_LT(highest, 2.1f);
  EXPECT_GT(lowest, -2.1f);
  ASSERT_FALSE(headings.empty());
  for (float yaw : headings) EXPECT_TRUE(std::abs(yaw - 90) < 10 || std::abs(yaw - 270) < 10) << yaw;
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(WalkTest, AChaserWalksUpToTheFramesPlayerAndStandsThere) {
  GameObject* player = Point("Player", {3, 0, 3});
  player->AddComponent<Animator>();
  GameObject::Create("GameManager")->AddComponent<Tavik::GameManager>()->Player = player->GetComponent<Animator>();
  AICharacterControl* ai = Walker("Chaser", {-3, 0, -3});
  ai->PlayerTargetOnly = true;
  auto* agent = ai->GetGameObject()->GetComponent<NavMeshAgent>();
  agent->speed = 2;
  agent->stoppingDistance = 1;
  const auto flatDistance = [&] {
    Vec3 d = player->GetTransform()->GetPosition() - ai->GetTransform()->GetPosition();
    return std::sqrt(d.x * d.x + d.z * d.z);
  };
  for (Vec3 place : {Vec3(3, 0, 3), Vec3(-4, 0, 2)}) {
    player->GetTransform()->SetPosition(place);
    ASSERT_TRUE(StepUntil([&] { return flatDistance() < 1.3f; }, 10)) << place.x;
    EXPECT_EQ(ai->TargetOfPlayer.Get(), player);
    Step(60);
    EXPECT_NEAR(flatDistance(), 1, 0.3f);
    EXPECT_EQ(ai->character->ForwardAmount(), 0) << "told to stand";
  }
}

}  // namespace
}  // namespace minigametest
