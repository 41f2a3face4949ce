// The enemy AI on a fighter built in code (animator, body, motor, combat driver, agent on a child) over
// a small navmesh, with the frame's player next to it or further off, stepped frame by frame: the
// passive and searching states, the chase and the stop, the attack rhythm at the target, what a lost
// target or death leaves behind, and the turn of the state behaviour towards the player.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavSystem.h"
#include "game/combat/AIController.h"
#include "game/combat/CombatMechanics.h"
#include "game/frame/GameManager.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace combattest {
namespace {

using namespace engine;
using playertest::Near;
using Tavik::AIController;
using Tavik::CombatMechanics;

/// The motor's parameters and states, the combat flags, "isdead", and a turning state.
constexpr const char* kFighterController = R"({
  "parameters": [ { "name": "Walk", "type": "float" }, { "name": "Turn", "type": "float" },
                  { "name": "OnGround", "type": "bool", "default": true }, { "name": "CanMove", "type": "bool", "default": true },
                  { "name": "JumpHeight", "type": "float" }, { "name": "JumpForward", "type": "float" },
                  { "name": "AngleDeltaRad", "type": "float" }, { "name": "Jumping", "type": "bool" },
                  { "name": "Interacting", "type": "bool" }, { "name": "AttackMode", "type": "bool" },
                  { "name": "IsAttacking", "type": "bool" }, { "name": "DamageReceiving", "type": "bool" },
                  { "name": "isdead", "type": "bool" } ],
  "layers": [ { "name": "Base", "default": "Locomotion", "states": [
    { "name": "Locomotion", "clip": "anim:Still" },
    { "name": "Jump", "clip": "anim:Still" },
    { "name": "Land", "clip": "anim:Still" },
    { "name": "RunLand", "clip": "anim:Still" },
    { "name": "Attack1", "clip": "anim:Still" },
    { "name": "Turning", "clip": "anim:Still", "behaviours": [
        { "type": "Tavik::AnimatorRotateToTarget", "RotationSpeed": 2, "Curve": [[0, 1], [1, 3]] } ] } ] } ] })";

/// One frame of the AI as its combat driver sees it, read after the AI's Update.
struct Row {
  bool arrived = false;
  bool request = false;  ///< the AI's CanAttack
  bool handed = false;   ///< the combat driver's AttackInput
  bool attacking = false;
};

/// Runs after the AI (it is added after it) and writes its frame down.
class Recorder final : public Behaviour {
 public:
  std::vector<Row> rows;
  Ref<AIController> ai;
  void Update() override {
    const AIController* a = ai.Get();
    const CombatMechanics* c = a ? a->Combat.Get() : nullptr;
    const Animator* animator = GetGameObject()->GetComponent<Animator>();
    rows.push_back({a && a->ReachDestination(), a && a->CanAttack, c && c->AttackInput,
                    animator && animator->GetCurrentAnimatorStateInfo(0).IsName("Attack1")});
  }
  bool AnyRequest(std::size_t from = 0) const {
    for (std::size_t i = from; i < rows.size(); ++i)
      if (rows[i].request) return true;
    return false;
  }
};

/// Which of its parts a fighter gets.
struct Parts {
  bool agent = true, motor = true, combat = true;
};

struct AITest : playertest::PlayerTest {
  GameObject* player = nullptr;
  GameObject* fighter = nullptr;
  AIController* ai = nullptr;
  NavMeshAgent* agent = nullptr;
  Animator* animator = nullptr;
  Recorder* recorder = nullptr;

  AITest() {
    NavSystem::Install(*rt);
    content.Write("anim/controllers/AiFighter.json", kFighterController);
    GameObject* floor = Floor({0, -0.5f, 0}, {12, 1, 12});
    floor->AddComponent<NavMeshSurface>()->cellSize = 0.2f;
  }

  /// An animated object standing at `position`, without a collider.
  void MakePlayer(Vec3 position) {
    player = GameObject::Create("Player");
    player->GetTransform()->SetPosition(position);
    player->AddComponent<Animator>();
  }
  /// The scene's frame, naming `player` (none when empty).
  void MakeFrame() {
    GameObject* frame = GameObject::Create("GameManager");
    frame->AddComponent<Tavik::GameManager>()->Player = player ? player->GetComponent<Animator>() : nullptr;
  }
  void MakePlayerAndFrame(Vec3 position) {
    MakePlayer(position);
    MakeFrame();
  }

  /// A fighter at `position` facing +z with the parts listed, its agent on a child.
  void MakeFighter(Vec3 position, Parts parts = {}) {
    Tavik::CharacterController* motor = Character(position);
    fighter = motor->GetGameObject();
    fighter->SetName("Fighter");
    animator = fighter->GetComponent<Animator>();
    animator->SetController(Assets::Current().Get<AnimatorController>("AiFighter"));
    // The motor walks at the agent's speed, as a fighter's animations are made to.
    motor->m_WalkMovementSpeed = 2;
    motor->m_RunMovementSpeed = {2, 2};
    if (!parts.motor) rt->DestroyImmediate(motor);
    if (parts.agent) {
      GameObject* child = GameObject::Create("Agent");
      child->GetTransform()->SetParent(fighter->GetTransform(), false);
      agent = child->AddComponent<NavMeshAgent>();
      agent->radius = 0.3f;
      agent->speed = 2;
    }
    ai = fighter->AddComponent<AIController>();
    if (parts.combat) ai->Combat = fighter->AddComponent<CombatMechanics>();
    ai->StoppingDistance = 1.5f;
    recorder = fighter->AddComponent<Recorder>();
    recorder->ai = ai;
  }

  Vec3 FighterPosition() const { return fighter->GetTransform()->GetPosition(); }
  /// Where the fighter stands on the floor: a body left to physics settles onto its capsule's bottom.
  Vec3 FighterSpot() const { return {FighterPosition().x, 0, FighterPosition().z}; }
  float FlatDistanceToPlayer() const {
    const Vec3 d = player->GetTransform()->GetPosition() - FighterPosition();
    return std::sqrt(d.x * d.x + d.z * d.z);
  }
  /// Frames of `dt` until `done(last row)`; false if that takes more than `limit` seconds.
  template <class Fn>
  bool RunUntil(Fn done, double limit, double dt = 0.02) {
    for (double t = 0; t < limit; t += dt) {
      rt->Frame(dt);
      if (!recorder->rows.empty() && done(recorder->rows.back())) return true;
    }
    return false;
  }
  bool RunUntilArrived(double limit) {
    return RunUntil([](const Row& r) { return r.arrived; }, limit);
  }
  /// Fights next to the player until a frame that requests an attack.
  void FightUntilARequest() {
    MakePlayerAndFrame({0, 0, 1});
    MakeFighter({0, 0, 0});
    ai->StartFight(true);
    ASSERT_TRUE(RunUntil([](const Row& r) { return r.request; }, 2));
  }
};

TEST_F(AITest, PassiveUntilStartFightEvenNextToThePlayer) {
  MakePlayerAndFrame({0, 0, 1});
  MakeFighter({0, 0, 0});
  AIController* near = ai;
  Recorder* nearRows = recorder;
  MakeFighter({3, 0, -3});  // out of reach: a fighting fighter walks up
  Frames(100);
  EXPECT_TRUE(near->Init && ai->Init) << "the player was found";
  EXPECT_TRUE(Near(FighterSpot(), {3, 0, -3}, 1e-3f));
  for (const Recorder* rows : {nearRows, recorder})
    for (const Row& r : rows->rows) ASSERT_FALSE(r.request || r.handed || r.attacking);

  near->StartFight(true);
  ai->StartFight(true);
  EXPECT_TRUE(RunUntil([&](const Row&) { return !nearRows->rows.empty() && nearRows->rows.back().attacking; }, 2))
      << "attacks once told to";
  EXPECT_TRUE(RunUntil([](const Row& r) { return r.arrived; }, 4)) << "walks up once told to";
}

TEST_F(AITest, ChasesTheTargetOverTheNavmeshAndStopsAtTheStoppingDistance) {
  MakePlayerAndFrame({0, 0, 4});
  MakeFighter({0, 0, -4});
  ai->StartFight(true);
  ASSERT_TRUE(RunUntilArrived(6));
  EXPECT_NEAR(FlatDistanceToPlayer(), ai->StoppingDistance, 0.3f);
  const Vec3 stood = FighterPosition();
  Frames(50);
  EXPECT_TRUE(Near(FighterPosition(), stood, 0.02f)) << "stands at the target";
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(AITest, StoppedMidChaseItStandsInsteadOfWalkingOnItsLastMove) {
  MakePlayerAndFrame({0, 0, 4});
  MakeFighter({0, 0, -4});
  ai->StartFight(true);
  Frames(60);
  ASSERT_GT(FighterPosition().z, -3.5f) << "the chase got going";
  ASSERT_FALSE(ai->ReachDestination());
  ai->StartFight(false);
  Frames(60);  // the walk winds down
  const Vec3 stood = FighterPosition();
  Frames(60);
  EXPECT_TRUE(Near(FighterPosition(), stood, 0.02f)) << "kept walking after the fight stopped";
}

TEST_F(AITest, AnAgentFurtherDownIsTakenUpAsADirectChildThatOnlyFollows) {
  MakePlayerAndFrame({0, 0, 4});
  MakeFighter({0, 0, -4}, {.agent = false});
  fighter->GetTransform()->SetEulerAngles({0, 90, 0});  // a turn to make first
  GameObject* holder = GameObject::Create("Holder");
  holder->GetTransform()->SetParent(fighter->GetTransform(), false);
  GameObject* deep = GameObject::Create("Agent");
  deep->GetTransform()->SetParent(holder->GetTransform(), false);
  agent = deep->AddComponent<NavMeshAgent>();
  agent->speed = 3;  // faster than the motor: left to itself the agent would get there first
  agent->SetEnabled(false);
  agent->updatePosition = false;
  ai->StartFight(true);
  Frames(1);
  EXPECT_EQ(deep->GetTransform()->GetParent(), fighter->GetTransform());
  EXPECT_TRUE(agent->IsEnabled());
  float widest = 0;
  ASSERT_TRUE(RunUntil(
      [&](const Row& r) {
        widest = std::max(widest, math::Angle(deep->GetTransform()->GetRotation(), fighter->GetTransform()->GetRotation()));
        return r.arrived;
      },
      6));
  EXPECT_NEAR(FlatDistanceToPlayer(), ai->StoppingDistance, 0.3f);
  EXPECT_LT(widest, 1e-3f) << "the agent does not turn its object";
}

TEST_F(AITest, ARequestMadeAtTheTargetStaysSetWhileChasingUntilTheRhythmClearsItOnArrival) {
  FightUntilARequest();
  const std::size_t requested = recorder->rows.size();
  player->GetTransform()->SetPosition({0, 0, 4});
  ASSERT_TRUE(RunUntilArrived(4));
  const std::size_t arrival = recorder->rows.size() - 1;
  ASSERT_GT(arrival, requested + 20) << "a real chase";
  for (std::size_t i = requested; i < arrival; ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(recorder->rows[i].arrived);
    ASSERT_TRUE(recorder->rows[i].request);
    ASSERT_TRUE(recorder->rows[i].handed);
  }
  EXPECT_FALSE(recorder->rows[arrival].request) << "the first frame back at the target is below WaitTime";
  EXPECT_FALSE(recorder->rows[arrival].handed);
  EXPECT_NEAR(FlatDistanceToPlayer(), ai->StoppingDistance, 0.3f);
}

TEST_F(AITest, TimeAtTheTargetAddsUpAcrossVisits) {
  FightUntilARequest();
  Frames(20);  // 0.4 s of the next wait
  ASSERT_FALSE(recorder->rows.back().request);
  player->GetTransform()->SetPosition({0, 0, 4});
  ASSERT_TRUE(RunUntilArrived(4));
  const std::size_t back = recorder->rows.size() - 1;
  ASSERT_TRUE(RunUntil([](const Row& r) { return r.request; }, 1));
  const std::size_t framesThere = recorder->rows.size() - back;
  EXPECT_GE(framesThere, 5u);
  EXPECT_LE(framesThere, 7u) << "about 0.1 s more, not a whole WaitTime";
}

TEST_F(AITest, ADestroyedTargetLeavesTheFighterStandingWithItsLastRequest) {
  FightUntilARequest();
  player->GetTransform()->SetPosition({0, 0, 5});
  Frames(25);
  ASSERT_GT(FighterPosition().z, 0.3f) << "on its way";
  Destroy(player);
  Frames(2);  // the velocity of the last chasing frame still moves the body once
  const Vec3 stood = FighterPosition();
  const std::size_t gone = recorder->rows.size();
  Frames(50);
  EXPECT_TRUE(Near(FighterPosition(), stood, 1e-3f));
  for (std::size_t i = gone; i < recorder->rows.size(); ++i) ASSERT_TRUE(recorder->rows[i].request);
  EXPECT_FALSE(ai->target);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(AITest, FindsThePlayerOnlyOnceTheFrameExists) {
  MakePlayer({0, 0, 1});
  MakeFighter({0, 0, -2});
  ai->StartFight(true);
  Frames(20);
  EXPECT_FALSE(ai->Init);
  EXPECT_FALSE(ai->target);
  EXPECT_TRUE(Near(FighterSpot(), {0, 0, -2}, 1e-3f));
  EXPECT_FALSE(recorder->AnyRequest());

  MakeFrame();
  Frames(1);
  EXPECT_TRUE(ai->Init);
  EXPECT_EQ(ai->target.Get(), player->GetTransform());
  EXPECT_EQ(ai->Player.Get(), player->GetTransform());
  EXPECT_TRUE(RunUntil([](const Row& r) { return r.request; }, 4)) << "and goes for it";
}

TEST_F(AITest, AfterDeathItNeitherMovesNorRequestsWhateverCanMoveSays) {
  FightUntilARequest();
  ASSERT_TRUE(RunUntil([](const Row& r) { return !r.request; }, 1));
  animator->SetBool("isdead", true);
  player->GetTransform()->SetPosition({0, 0, 5});
  ai->StartFight(false);
  ai->StartFight(true);
  const Vec3 stood = FighterSpot();
  const float timer = ai->Timer;
  const std::size_t died = recorder->rows.size();
  Frames(100);
  EXPECT_TRUE(Near(FighterSpot(), stood, 1e-3f));
  EXPECT_FALSE(recorder->AnyRequest(died));
  EXPECT_EQ(ai->Timer, timer) << "the rhythm stopped";
}

/// The names scene data uses for a registered type's own fields, in order.
std::vector<std::string> FieldNames(const char* type) {
  const reflect::Registry& r = reflect::Registry::Global();
  const reflect::TypeInfo* info = r.Find(type);
  std::vector<std::string> names;
  if (info)
    for (const reflect::FieldRef& f : r.AllFields(*info))
      if (f.owner == info) names.push_back(f.field->name);
  return names;
}

TEST_F(AITest, SceneDataNamesItsFieldsAndItsOperationsDriveTheFight) {
  EXPECT_EQ(FieldNames("Tavik::AIController"),
            (std::vector<std::string>{"target", "StoppingDistance", "Combat", "agent", "character", "Player",
                                      "m_Animator", "WaitTime", "CanAttack", "CanMove", "Timer", "Init"}));
  EXPECT_EQ(FieldNames("Tavik::AnimatorRotateToTarget"),
            (std::vector<std::string>{"RotationSpeed", "Curve", "controller"}));

  MakePlayerAndFrame({0, 0, 4});
  GameObject* marker = GameObject::Create("Marker");
  marker->GetTransform()->SetPosition({-4, 0, 0});
  MakeFighter({0, 0, 0});
  const reflect::Registry& r = reflect::Registry::Global();
  const reflect::TypeInfo& type = *r.TypeOf(*ai);
  const auto call = [&](const char* name, reflect::Value argument) {
    const reflect::OperationRef op = r.FindOperation(type, name);
    ASSERT_TRUE(op) << name;
    op.operation->invoke(ai, argument);
  };
  const auto near = [&](const GameObject* goal) {
    const Vec3 d = goal->GetTransform()->GetPosition() - FighterPosition();
    return std::hypot(d.x, d.z) < ai->StoppingDistance + 0.3f;
  };
  call("StartFight", true);
  ASSERT_TRUE(RunUntilArrived(4));
  EXPECT_TRUE(near(player));
  call("SetTarget", marker->GetTransform()->Id());
  Frames(1);
  ASSERT_TRUE(RunUntilArrived(6));
  EXPECT_TRUE(near(marker));
  call("SetTargetPlayer", {});
  Frames(1);
  ASSERT_TRUE(RunUntilArrived(6));
  EXPECT_TRUE(near(player));
  call("StartFight", false);
  player->GetTransform()->SetPosition({4, 0, 4});
  const Vec3 stood = FighterPosition();
  Frames(50);
  EXPECT_TRUE(Near(FighterPosition(), stood, 1e-3f)) << "stopped at the target, it stays";
}

// A fighter missing a part goes on without the steps that need it.
struct MissingCase {
  const char* name;
  Parts parts;
  bool frameHasPlayer;
  bool walks;     ///< gets to the player
  bool requests;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

struct MissingParts : AITest, ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingParts, AreSkipped) {
  const MissingCase& c = GetParam();
  if (c.frameHasPlayer) {
    MakePlayerAndFrame({0, 0, 2});
  } else {
    MakeFrame();
    MakePlayer({0, 0, 2});
  }
  MakeFighter({0, 0, -2}, c.parts);
  ai->StartFight(true);
  Frames(150);
  EXPECT_TRUE(ai->Init);
  EXPECT_EQ(FlatDistanceToPlayer() < 2, c.walks) << FlatDistanceToPlayer();
  EXPECT_EQ(recorder->AnyRequest(), c.requests);
}

INSTANTIATE_TEST_SUITE_P(
    Fighters, MissingParts,
    ::testing::Values(MissingCase{"NoAgent", {.agent = false}, true, false, false},
                      MissingCase{"NoMotor", {.motor = false}, true, false, false},
                      MissingCase{"NoCombatDriver", {.combat = false}, true, true, true},
                      MissingCase{"NoPlayerInTheFrame", {}, false, false, false}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST_F(AITest, DirFromAngelIsAHeadingGlobalOrFromTheFightersOwn) {
  struct Case {
    float angle;
    bool global;
    float yaw;  ///< of the fighter
    Vec3 expected;
  };
  const float s30 = std::sin(30 * kDegToRad), c30 = std::cos(30 * kDegToRad);
  const Case cases[] = {
      {90, true, 30, {1, 0, 0}},       {0, true, 30, {0, 0, 1}},      {0, false, 30, {s30, 0, c30}},
      {-90, false, 90, {0, 0, 1}},     {60, false, 30, {1, 0, 0}},    {180, true, 0, {0, 0, -1}},
  };
  GameObject* go = GameObject::Create("Fighter");
  auto* controller = go->AddComponent<AIController>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << (c.global ? " global" : " local") << " yaw " << c.yaw);
    go->GetTransform()->SetEulerAngles({0, c.yaw, 0});
    const Vec3 dir = controller->DirFromAngel(c.angle, c.global);
    EXPECT_TRUE(Near(dir, c.expected, 1e-5f));
    if (!c.global && c.angle == 0) {
      EXPECT_TRUE(Near(dir, go->GetTransform()->Forward(), 1e-5f));
    }
  }
}

/// The fighter's heading and its animator's state time after each animation pass.
class TurnRecorder final : public Behaviour {
 public:
  struct Sample {
    float dt, heading, stateTime;
  };
  std::vector<Sample> samples;
  void LateUpdate() override {
    const Vec3 f = GetTransform()->Forward();
    samples.push_back({Time::DeltaTime(), std::atan2(f.x, f.z) * kRadToDeg,
                       GetGameObject()->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime});
  }
};

TEST_F(AITest, TurningStateTurnsTowardsThePlayerBySlerpOfFrameTimeSpeedAndCurve) {
  // The player is to the right and above: only the heading turns, as far as for a player level with it.
  MakePlayerAndFrame({3, 1.5f, 0});
  MakeFighter({0, 0, 0});
  auto* turns = fighter->AddComponent<TurnRecorder>();
  animator->Play("Turning");
  Frames(60);
  const auto& s = turns->samples;
  ASSERT_EQ(s.size(), 60u);
  EXPECT_NEAR(s.back().heading, 90, 0.5f);
  for (std::size_t i = 1; i < s.size(); ++i) {
    SCOPED_TRACE(i);
    const float t = s[i].stateTime;
    const float curve = t < 1 ? 1 + 2 * t : 3;  // the state's curve [[0, 1], [1, 3]]
    const float factor = std::min(1.0f, s[i].dt * 2 * curve);  // RotationSpeed 2
    ASSERT_NEAR(s[i].heading, s[i - 1].heading + (90 - s[i - 1].heading) * factor, 1e-3f);
  }
}

// Frame times are exact in binary, so that their sums hit WaitTime (0.5) exactly. The first frame of
// each list is the fighter's first frame at the target.
struct RhythmCase {
  const char* name;
  std::vector<double> dts;
  std::vector<bool> requests;
};

void PrintTo(const RhythmCase& c, std::ostream* os) { *os << c.name; }

struct AttackRhythm : AITest, ::testing::WithParamInterface<RhythmCase> {};

TEST_P(AttackRhythm, RequestsOnTheFirstFrameThatTakesTheTimeAtTheTargetPastWaitTime) {
  const RhythmCase& c = GetParam();
  MakePlayerAndFrame({0, 0, 1});
  MakeFighter({0, 0, 0});
  ai->StartFight(true);
  ASSERT_TRUE(RunUntil([](const Row& r) { return r.arrived; }, 1, c.dts[0]));
  const std::size_t first = recorder->rows.size() - 1;
  ASSERT_FALSE(recorder->AnyRequest()) << "no request before the target";
  for (std::size_t i = 1; i < c.dts.size(); ++i) rt->Frame(c.dts[i]);
  ASSERT_EQ(recorder->rows.size(), first + c.dts.size());
  for (std::size_t i = 0; i < c.dts.size(); ++i) {
    const Row& r = recorder->rows[first + i];
    SCOPED_TRACE(i);
    EXPECT_TRUE(r.arrived);
    EXPECT_EQ(r.request, c.requests[i]);
    EXPECT_EQ(r.handed, r.request) << "the request goes to the combat driver";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, AttackRhythm,
    ::testing::Values(
        RhythmCase{"ExactlyWaitTimeAsksForNothing", {0.125, 0.125, 0.125, 0.125, 0.125}, {false, false, false, false, true}},
        RhythmCase{"MixedFrameTimes", {0.125, 0.25, 0.125, 0.25}, {false, false, false, true}},
        RhythmCase{"TimePastWaitTimeIsDropped", {0.125, 0.25, 0.25, 0.25, 0.25, 0.125},
                   {false, false, true, false, false, true}}),
    [](const ::testing::TestParamInfo<RhythmCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace combattest
