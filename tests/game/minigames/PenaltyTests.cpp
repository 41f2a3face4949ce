// The penalty kick and the bodies that count it, on a small level from data with a stepped clock: the
// player's animator plays a short "Kick" whose event sends the ball, the arrow swings by its tween, and
// balls made by the test drop onto the goal's volume, the keeper, the miss boards and a scoring body.
// The activity's ends reach a probe.

#include "tests/game/minigames/MinigameTestSupport.h"

#include <cmath>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animator.h"
#include "engine/camera/CameraTypes.h"
#include "engine/camera/DollyCart.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/input/InputRig.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/frame/ActivityManager.h"
#include "game/frame/UIManager.h"
#include "game/minigames/FailedANdMissed.h"
#include "game/minigames/FootballPlayer.h"
#include "game/minigames/GoalPoint.h"
#include "game/minigames/ScorePoint.h"

using namespace gametest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// One frame is 0.02 s, 50 to the second, and the waits in the tests are whole numbers of these
// steps. A limit met between two frames shows one step late, so the tests look a little before and
// a little after a moment rather than right on it.
constexpr double kDt = 0.02;

// The effect does not start by itself and has no steady emission, just a burst of 5 at the start,
// so live particles mean that game code played it. They last 1 s, so Played has to be asked within
// about a second of the start.
std::string Effect(const char* id, const char* name) {
  return std::string(R"({ "id": ")") + id + R"(", "name": ")" + name + R"(", "components": [ { "type": "engine::ParticleEffect",
      "playOnAwake": false, "looping": false, "duration": 1, "startLifetime": 1, "emissionRate": 0,
      "bursts": [ { "time": 0, "count": 5 } ] } ] })";
}

// The text starts at "0", so a test can tell a count that was left alone from one that was raised.
std::string LabelObject(const char* id, const char* name) {
  return std::string(R"({ "id": ")") + id + R"(", "name": ")" + name + R"(", "components": [ { "type": "engine::RichText", "text": "0" } ] })";
}

/// The level: the interface with a touch-controls rig (off, as a level that took it would leave it), the
/// player, the kicker with its arrow, ball, spot and button, the goal's volume at z 100, the keeper on
/// a track at x 50, two miss boards side by side at x -50, and a scoring body at x 100.
std::string PenaltyScene(const std::string& goalEffects = R"(["#goalBurst:engine::ParticleEffect"])") {
  // `goalEffects` is pasted in as JSON, so it must be a whole array; "[]" gives a goal without
  // effects. The numbers the tests lean on: the arrow swings from -20 to 20 degrees in 1 s, which
  // is 40 degrees a second; the keeper's cart runs at 1 m/s from x 50; the boards are 1 m wide at
  // x -50 and -51, so their faces meet at x -50.5. The keeper and both boards write to the same
  // "Misses" label.
  return R"({ "objects": [
  { "id": "ui", "name": "UI", "components": [ { "type": "Tavik::UIManager", "InitFromGameManager": false,
      "MissionCompletePanel": "#complete", "MissionFailedPanel": "#failed", "InputRig": "#rig:engine::InputRig" } ],
    "children": [
      { "id": "rig", "name": "Rig", "components": [ { "type": "engine::InputRig", "enabled": false } ] },
      { "id": "complete", "name": "Complete", "active": false },
      { "id": "failed", "name": "Failed", "active": false } ] },
  { "id": "player", "name": "Player", "tag": "Player",
    "components": [ { "type": "engine::Animator", "controller": "controller:Kicker" } ] },
  { "id": "frame", "name": "Frame", "components": [ { "type": "Tavik::GameManager", "Player": "#player:engine::Animator" } ] },
  { "id": "log", "name": "Log", "components": [ { "type": "oaktest::Probe" } ] },
  { "id": "env", "name": "Yard", "components": [
      { "type": "Tavik::ActivityManager", "Activity": [ { "LevelIndex": 4, "m_Activity": "#level" } ] } ],
    "children": [
      { "id": "level", "name": "Penalty", "components": [ { "type": "Tavik::Activity",
          "OnComplete": [ )" + Say("complete") + R"( ], "OnFailed": [ )" + Say("failed") + R"( ] } ],
        "children": [
          { "id": "arrow", "name": "Arrow", "components": [ { "type": "engine::TweenAnimation", "tweens": [
              { "id": "SP", "kind": "LocalRotate", "from": [0, -20, 0], "endValue": [0, 20, 0], "duration": 1,
                "ease": "Linear", "loops": -1, "loopType": "Yoyo" } ] } ] },
          { "id": "ballTemplate", "name": "BallTemplate", "tag": "Football", "active": false,
            "components": [ { "type": "engine::SphereCollider", "radius": 0.1 },
                            { "type": "engine::Rigidbody", "mass": 2, "useGravity": false } ] },
          { "id": "spot", "name": "Spot", "transform": { "position": [0, 0, -20] } },
          { "id": "onSpot", "name": "BallOnSpot" },
          )" + Effect("dust", "Dust") + R"(,
          { "id": "kick", "name": "Kick", "components": [ { "type": "engine::Button" } ] },
          { "id": "kicker", "name": "Kicker", "components": [ { "type": "FootballPlayer", "Arrow": "#arrow",
              "Fooball": "#ballTemplate", "KickButton1": "#kick:engine::Button", "FootballSpwanPos": "#spot",
              "fakefootball": "#onSpot", "Dustparticles": "#dust:engine::ParticleEffect" } ] },
          )" + LabelObject("goals", "Goals") + "," + LabelObject("misses", "Misses") + "," + LabelObject("scores", "Scores") + "," +
         Effect("goalBurst", "GoalBurst") + "," + Effect("angry", "Angry") + "," + Effect("confetti", "Confetti") + R"(,
          { "id": "goal", "name": "Goal", "transform": { "position": [0, 0, 100] }, "components": [
              { "type": "engine::BoxCollider", "isTrigger": true, "size": [4, 2, 1] },
              { "type": "GoalPoint", "GoalParticles": )" + goalEffects + R"(, "GoalsText": "#goals:engine::RichText" } ] },
          { "id": "track", "name": "Track", "transform": { "position": [50, 0, 0] },
            "components": [ { "type": "engine::DollyPath", "waypoints": [[0, 0, 0], [10, 0, 0]] } ] },
          { "id": "keeper", "name": "Keeper", "tag": "Keeper", "transform": { "position": [50, 0, 0] }, "components": [
              { "type": "engine::Rigidbody", "isKinematic": true, "useGravity": false },
              { "type": "engine::BoxCollider", "size": [1, 1, 1] },
              { "type": "engine::DollyCart", "path": "#track:engine::DollyPath", "speed": 1, "setRotation": false,
                "updateMethod": "FixedUpdate" },
              { "type": "FailedANdMissed", "keeperDolly": "#keeper:engine::DollyCart", "MissedBall": "#misses:engine::RichText",
                "AngryParticles": "#angry:engine::ParticleEffect" } ] },
          { "id": "boardA", "name": "BoardA", "transform": { "position": [-50, 0, 0] }, "components": [
              { "type": "engine::BoxCollider", "size": [1, 1, 1] },
              { "type": "FailedANdMissed", "MissedBall": "#misses:engine::RichText" } ] },
          { "id": "boardB", "name": "BoardB", "transform": { "position": [-51, 0, 0] }, "components": [
              { "type": "engine::BoxCollider", "size": [1, 1, 1] },
              { "type": "FailedANdMissed", "MissedBall": "#misses:engine::RichText" } ] },
          { "id": "score", "name": "Score", "transform": { "position": [100, 0, 0] }, "components": [
              { "type": "engine::BoxCollider", "size": [1, 1, 1] },
              { "type": "ScorePoint", "confety": ["#confetti:engine::ParticleEffect"], "CurrentBall": "#scores:engine::RichText" } ] }
        ] } ] } ] })";
}

// A test calls StartLevel first, since the scene and `kicker` do not exist before it. It then
// moves the clock with Seconds, puts balls in with Drop or sends them through `kicker`, and reads
// the outcome from the labels, the effects and the calls on the probe.
class Penalty : public MinigameTest {
 protected:
  Penalty() {
    // The scene data names engine::DollyPath and engine::DollyCart, so their types have to be
    // registered before a scene is loaded.
    engine::RegisterCameraTypes(engine::reflect::Registry::Global());
    engine::AnimSystem::Current();
    content.Write("anim/clips/Stand.json", R"({ "length": 1, "loop": true })");
    // The event sits at 0.5 s of a 1 s clip, so KickBall comes half a second after the kick
    // starts. The timings in the tests count on this.
    content.Write("anim/clips/KickTest.json", R"({ "length": 1, "events": [ { "time": 0.5, "function": "KickBall" } ] })");
    // Kick falls back to Stand at the end of its clip, without a blend. Stand has no transition of
    // its own, so the animator enters Kick again only when code tells it to.
    content.Write("anim/controllers/Kicker.json", R"({ "layers": [ { "states": [
        { "name": "Stand", "clip": "anim:Stand" },
        { "name": "Kick", "clip": "anim:KickTest", "transitions": [ { "to": "Stand", "exitTime": 1, "duration": 0 } ] } ] } ] })");
  }

  // The stored activity 4 matches the "LevelIndex" 4 of the scene's one activity, and it is stored
  // before the scene loads. A test may call this twice: the scene is loaded afresh and `kicker` is
  // looked up again, because the old pointer belongs to the scene before.
  void StartLevel(const std::string& scene = PenaltyScene()) {
    engine::Prefs::SetInt("Activity", 4);
    content.Write("scenes/Penalty.json", scene);
    ASSERT_NE(Load("Penalty"), nullptr) << ::testing::PrintToString(log.Texts());
    // One frame runs before Init and one after it, so a test begins 0.04 s into the scene.
    rt->Frame(kDt);
    Tavik::ActivityManager::Instance()->Init();
    rt->Frame(kDt);
    kicker = engine::FindObjectOfType<FootballPlayer>();
    ASSERT_NE(kicker, nullptr);
  }

  // Rounds instead of cutting off, since a quotient that lands just under a whole number would
  // lose a frame: 0.26 s is 13 frames.
  void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / kDt)), kDt); }

  /// A ball of radius 0.1 and mass 1 at `at`, falling at `speed` m/s.
  static engine::Ref<engine::GameObject> Drop(engine::Vec3 at, const char* tag = "Football", float speed = 3) {
    engine::GameObject* ball = engine::GameObject::Create("Dropped");
    ball->SetTag(tag);
    ball->GetTransform()->SetPosition(at);
    ball->AddComponent<engine::SphereCollider>()->radius = 0.1f;
    auto* body = ball->AddComponent<engine::Rigidbody>();
    // Without gravity the fall keeps its speed, so the moment of contact can be worked out. From y
    // 0.7 over a box whose top is at 0.5, the gap under the ball is 0.1 m, which takes about 0.033
    // s at 3 m/s, or two frames.
    body->useGravity = false;
    body->SetVelocity({0, -speed, 0});
    return ball;
  }
  /// Live balls the kicker has sent.
  static std::vector<engine::Rigidbody*> Kicked() {
    std::vector<engine::Rigidbody*> out;
    // The tag alone is not enough, since balls from Drop carry it too; the clone's name tells the
    // kicker's balls from those.
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Football"))
      if (go->GetName() == "BallTemplate(Clone)") out.push_back(go->GetComponent<engine::Rigidbody>());
    return out;
  }
  static float ArrowYaw() {
    const float y = engine::math::EulerAngles(engine::GameObject::Find("Arrow")->GetTransform()->GetLocalRotation()).y;
    // Brings an angle given as 0 to 360 back to a signed one: 340 becomes -20, so yaws on either
    // side of straight ahead can be compared.
    return y > 180 ? y - 360 : y;
  }
  static bool Played(const char* effect) {
    return engine::GameObject::Find(effect)->GetComponent<engine::ParticleEffect>()->IsAlive();
  }
  static engine::Vec3 KeeperAt() { return engine::GameObject::Find("Keeper")->GetTransform()->GetPosition(); }
  static bool RigOn() { return Tavik::UIManager::Instance()->InputRig->IsEnabled(); }

  // Set by StartLevel and owned by the loaded scene.
  FootballPlayer* kicker = nullptr;
};

// Counted from the button, the ball leaves at 0.5 s and the looks fall at 0.3, 0.56, 3.46 and
// about 3.6 s. The three seconds run from the ball's leaving, so the spot and the button are due
// at 3.5 s, between the last two looks.
TEST_F(Penalty, TheKickFreezesTheAimAndTheBallComesBackThreeSecondsLater) {
  StartLevel();
  Seconds(0.3);
  const float aim = ArrowYaw();
  kicker->KickButton();
  EXPECT_EQ(engine::GameObject::Find("Kick"), nullptr);
  Seconds(0.3);
  // A free arrow would have turned 12 degrees in these 0.3 s.
  EXPECT_NEAR(ArrowYaw(), aim, 1e-3f);
  EXPECT_TRUE(kicker->m_animator->GetCurrentAnimatorStateInfo(0).IsName("Kick"));
  EXPECT_TRUE(Kicked().empty());
  Seconds(0.26);  // the foot meets the ball half a second into the kick
  ASSERT_EQ(Kicked().size(), 1u);
  EXPECT_EQ(engine::GameObject::Find("BallOnSpot"), nullptr);
  // At 10 m/s the ball covers 0.2 m a frame, so the tolerance leaves room for two frames of
  // flight.
  EXPECT_NEAR(Kicked()[0]->GetTransform()->GetPosition().z, -20, 0.5f);

  Seconds(2.9);
  EXPECT_EQ(engine::GameObject::Find("Kick"), nullptr);
  EXPECT_FALSE(Played("Dust"));
  EXPECT_NEAR(ArrowYaw(), aim, 1e-3f);
  Seconds(0.15);
  EXPECT_NE(engine::GameObject::Find("Kick"), nullptr);
  EXPECT_NE(engine::GameObject::Find("BallOnSpot"), nullptr);
  EXPECT_TRUE(Played("Dust"));
  Seconds(0.1);
  // At 40 degrees a second, 0.1 s of swing is 4 degrees, well past the 1 degree asked for.
  EXPECT_GT(std::fabs(ArrowYaw() - aim), 1.0f);  // swinging again
}

TEST_F(Penalty, TheBallFliesWhereTheArrowPointsAndRises) {
  StartLevel();
  for (const float yaw : {-20.0f, 0.0f, 15.0f}) {
    kicker->KickButton();
    engine::GameObject::Find("Arrow")->GetTransform()->SetLocalRotation(engine::math::Euler({0, yaw, 0}));
    // Called directly instead of through the clip's event. No frame runs inside the loop, so the
    // velocity read below is the one at launch.
    kicker->KickBall();
    engine::Rigidbody* ball = Kicked().back();
    // Mass 2: forward 20 along the arrow and 6 up, halved.
    const engine::Vec3 v = ball->GetVelocity();
    // For yaw 15 the ball gets x 2.59 and z 9.66; for yaw -20, x -3.42 and z 9.40. The rise is 3
    // whatever the yaw.
    EXPECT_NEAR(v.x, 10 * std::sin(yaw * 3.14159265f / 180), 1e-3f) << yaw;
    EXPECT_NEAR(v.y, 3, 1e-3f) << yaw;
    EXPECT_NEAR(v.z, 10 * std::cos(yaw * 3.14159265f / 180), 1e-3f) << yaw;
  }
}

TEST_F(Penalty, FiveGoalsCompleteTwoSecondsLaterAndGiveTheControlsBack) {
  StartLevel();
  for (int goal = 1; goal <= 5; ++goal) {
    const engine::Ref<engine::GameObject> ball = Drop({0, 2, 100}, goal == 3 ? "Untagged" : "Football");  // any body
    // Stops on the very frame that counts the goal, so the two-second wait below is measured from
    // there. The 50 frames are just a limit; the ball needs about 0.3 s to fall 0.9 m to the top
    // of the volume.
    for (int i = 0; i < 50 && Label("Goals") != std::to_string(goal); ++i) rt->Frame(kDt);
    EXPECT_EQ(Label("Goals"), std::to_string(goal));
    rt->Frame(kDt);
    EXPECT_EQ(ball.Get(), nullptr) << "the ball goes with the celebration";
  }
  EXPECT_TRUE(Played("GoalBurst"));
  EXPECT_FALSE(RigOn());
  // With the frame run after the fifth goal this makes 96 frames, or 1.92 s; the next 0.1 s brings
  // it to 2.02 s, so the two looks close in on the two seconds.
  Seconds(1.9);
  EXPECT_THAT(ProbeCalls(), IsEmpty());
  Seconds(0.1);
  EXPECT_THAT(ProbeCalls(), ElementsAre("Say complete"));
  EXPECT_TRUE(RigOn());
  EXPECT_EQ(engine::FindObjectOfType<GoalPoint>()->GoalPoints, 0);
}

TEST_F(Penalty, WithoutCelebrationEffectsTheBallStaysInTheNet) {
  StartLevel(PenaltyScene("[]"));
  const engine::Ref<engine::GameObject> ball = Drop({0, 2, 100});
  // Long enough for the ball to fall 1.2 m, where 0.9 m already brings it to the volume.
  Seconds(0.4);
  EXPECT_EQ(Label("Goals"), "1");
  ASSERT_NE(ball.Get(), nullptr);
  EXPECT_TRUE(ball->ActiveSelf());
}

TEST_F(Penalty, MissesCountOnTheKeeperAndTheBoardsAndTheThirdFailsAtOnce) {
  StartLevel();
  // "End" is the tag a ball carries once the scoring body has counted it. At x -49.7 the ball
  // lands on the first board alone and leaves room for the next one at -50.2.
  const engine::Ref<engine::GameObject> scored = Drop({-49.7f, 0.7f, 0}, "End");
  Seconds(0.3);
  EXPECT_EQ(Label("Misses"), "0");
  EXPECT_NE(scored.Get(), nullptr) << "a ball that has scored is neither counted nor taken";

  Drop({-50.2f, 0.7f, 0});
  Seconds(0.3);
  EXPECT_EQ(Label("Misses"), "1");
  // The keeper is moving, so the ball starts above where he is now; in the two frames of its fall
  // he goes about 0.04 m, far less than his half width of 0.5.
  Drop(KeeperAt() + engine::Vec3{0, 0.7f, 0});
  Seconds(0.3);
  EXPECT_EQ(Label("Misses"), "2");
  EXPECT_TRUE(Played("Angry"));
  EXPECT_THAT(ProbeCalls(), IsEmpty());
  const engine::Ref<engine::GameObject> third = Drop({-51, 0.7f, 0});
  Seconds(0.3);
  EXPECT_THAT(ProbeCalls(), ElementsAre("Say failed"));
  EXPECT_EQ(Label("Misses"), "3");
  // The shared count is back at nought for the next try, while the label still shows the 3 that
  // ended this one.
  EXPECT_EQ(FailedANdMissed::missed, 0);
  EXPECT_EQ(third.Get(), nullptr);
}

TEST_F(Penalty, ABallAgainstTwoBoardsAtOnceIsOneMiss) {
  StartLevel();
  // Between the two boards, falling onto both.
  Drop({-50.5f, 0.7f, 0});
  Seconds(0.3);
  // The ball spans x -50.6 to -50.4, over the seam at -50.5, and both boards feed one shared
  // count, so a miss taken by each would read "2".
  EXPECT_EQ(Label("Misses"), "1");
}

// The first touch comes about 0.03 s after the drop, so he is due to move again near 2.03 s. The
// looks fall at 0.2, 1.2, 1.9 and 2.2 s; by the last he has gone about 0.17 m. Had the second
// touch, near 1.23 s, begun a new wait, he would still be standing then.
TEST_F(Penalty, AnyTouchStopsTheKeeperForTwoSecondsFromTheFirst) {
  StartLevel();
  Seconds(1);
  Drop(KeeperAt() + engine::Vec3{0, 0.7f, 0}, "Untagged");
  Seconds(0.2);
  EXPECT_EQ(Label("Misses"), "0");
  const engine::Vec3 stopped = KeeperAt();
  Seconds(1);
  EXPECT_EQ(KeeperAt(), stopped);
  Drop(KeeperAt() + engine::Vec3{0, 0.7f, 0}, "Untagged");  // a second touch does not hold him longer
  Seconds(0.7);
  EXPECT_EQ(KeeperAt(), stopped);
  Seconds(0.3);
  EXPECT_GT(KeeperAt().x, stopped.x + 0.1f);
}

// The count is a static member, so loading the scene again does not clear it by itself. Two misses
// are made first because a count carried over would turn the next miss into the third and fail the
// level.
TEST_F(Penalty, TheMissCountStartsAtNoughtWhenTheLevelStartsAgain) {
  StartLevel();
  Drop({-50, 0.7f, 0});
  Seconds(0.3);
  Drop({-50, 0.7f, 0});
  Seconds(0.3);
  ASSERT_EQ(Label("Misses"), "2");
  // Played again: a fresh count, so the next miss is the first.
  StartLevel();
  EXPECT_EQ(Label("Misses"), "0");
  Drop({-50, 0.7f, 0});
  Seconds(0.3);
  EXPECT_EQ(Label("Misses"), "1");
  EXPECT_THAT(ProbeCalls(), IsEmpty());
}

TEST_F(Penalty, ScoresCountOnlyFootballsEachOnceAndTheSeventhCompletesAtOnce) {
  StartLevel();
  // Each ball on a spot of its own on the body's top, where the balls before it still lie.
  const auto spot = [](int i) { return engine::Vec3{99.65f + 0.23f * static_cast<float>(i % 4), 0.7f, i < 4 ? -0.25f : 0.25f}; };
  // The spots are 0.23 m apart in x, more than a ball's 0.2 m width, in two rows at z -0.25 and
  // 0.25: spot(0) is at x 99.65 and spot(7) at 100.34, both within the body's 99.5 to 100.5. A
  // ball thus lands on the body and not on an earlier ball.
  Drop(spot(0), "Untagged");
  Seconds(0.3);
  EXPECT_EQ(Label("Scores"), "0");
  // A ball that bounces off and comes back counts once: it carries the tag "End" from its first score.
  const engine::Ref<engine::GameObject> ball = Drop(spot(1));
  Seconds(0.3);
  ASSERT_NE(ball.Get(), nullptr);
  EXPECT_EQ(ball->GetTag(), "End");
  EXPECT_TRUE(Played("Confetti"));
  // Lifts the same ball and drops it again, a second real contact that now meets the tag "End".
  ball->GetTransform()->SetPosition(spot(1));
  ball->GetComponent<engine::Rigidbody>()->SetVelocity({0, -3, 0});
  Seconds(0.3);
  EXPECT_EQ(Label("Scores"), "1");
  for (int score = 2; score <= 6; ++score) {
    Drop(spot(score));
    Seconds(0.3);
  }
  EXPECT_EQ(Label("Scores"), "6");
  EXPECT_THAT(ProbeCalls(), IsEmpty());
  // The seventh score ends the level within these 0.3 s, without the two-second wait that follows
  // the fifth goal.
  Drop(spot(7));
  Seconds(0.3);
  EXPECT_THAT(ProbeCalls(), ElementsAre("Say complete"));
  EXPECT_EQ(Label("Scores"), "7");
  // As with the misses, the counter is cleared at the end while the label keeps the final number.
  EXPECT_EQ(engine::FindObjectOfType<ScorePoint>()->ScorePoints, 0);
}

}  // namespace
