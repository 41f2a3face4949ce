// The combat driver and the attack states, on a fighter whose animator plays a two-state combo, stepped
// frame by frame: when an attack starts, the hit window and rotation lock, combo chaining, the hit
// record handed to the hit box, and the turn towards the nearest enemy.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Assets.h"
#include "game/combat/Attack.h"
#include "game/combat/CombatMechanics.h"
#include "game/combat/HitBox.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace combattest {
namespace {

using namespace engine;
using Tavik::ColliderState;
using Tavik::CombatMechanics;

// Attack1 names Attack2 as its follow-up and Attack2 names none, so the combo ends there. The clip
// lasts one second, which lets the ranges and NextAttackTime values be read as seconds into a
// state. The tests repeat these numbers as literals, so a change here has to be carried into them.
constexpr const char* kCombo = R"({
  "parameters": [ { "name": "AttackMode", "type": "bool" }, { "name": "IsAttacking", "type": "bool" },
                  { "name": "FreezeRotation", "type": "bool" }, { "name": "DamageReceiving", "type": "bool" },
                  { "name": "StickToGround", "type": "bool" } ],
  "layers": [ { "name": "Base", "default": "Idle", "states": [
    { "name": "Idle", "clip": "anim:Still" },
    { "name": "Dodge", "clip": "anim:Still", "behaviours": [
        { "type": "Tavik::m_Animator_Force", "Range": { "min": 0.5, "max": 1 }, "m_ForceMode": "VelocityChange",
          "Direction": [0, 0, 0.1] },
        { "type": "Tavik::m_AnimatorSetBool", "BoolEnterValue": true, "BoolUpdate": true } ] },
    { "name": "Hurt", "clip": "anim:Still", "behaviours": [
        { "type": "Tavik::m_AnimatorExitBool", "BoolString": "DamageReceiving" } ] },
    { "name": "Attack1", "clip": "anim:Still", "behaviours": [ { "type": "Tavik::Attack",
        "AttackRange": { "min": 0.3, "max": 0.5 }, "NextAttackTime": 0.6, "NextAttack": "Attack2",
        "hitData": { "Damage": 40, "hitPause": 0.1 } } ] },
    { "name": "Attack2", "clip": "anim:Still", "behaviours": [ { "type": "Tavik::Attack",
        "AttackRange": { "min": 0.2, "max": 0.4 }, "NextAttackTime": 0.3,
        "hitData": { "Damage": 10, "hitPause": 0.2, "overrideRecoverTime": true, "RecoveTimeOverride": 0.7 } } ] } ] } ] })";

/// Asks for an attack in the frames it is told to and drives the combat step every frame.
class Driver final : public Behaviour {
 public:
  bool request = false;
  // AttackInput is overwritten every frame, with false when nothing was asked, so a request lives
  // for exactly one combat step.
  void Update() override {
    auto* combat = GetGameObject()->GetComponent<CombatMechanics>();
    combat->AttackInput = request;
    combat->Attack();
    request = false;
  }
};

bool Near(Vec3 a, Vec3 b) { return math::Distance(a, b) < 1e-4f; }

// Each test starts with a fighter idling after one frame, its hit box on a child object, and
// drives it through Request() and Until().
struct AttackTest : gametest::GameTest {
  Animator* animator = nullptr;
  CombatMechanics* combat = nullptr;
  Tavik::HitBox* box = nullptr;
  Driver* driver = nullptr;

  AttackTest() {
    AnimSystem::Current();
    // Both files are written before the controller is fetched, since its states refer to this
    // clip. It has no tracks, so any turn or push seen in a test comes from code and not from
    // animation.
    content.Write("anim/clips/Still.json", R"({ "length": 1, "loop": true, "tracks": [] })");
    content.Write("anim/controllers/Combo.json", kCombo);
    GameObject* go = GameObject::Create("Fighter");
    animator = go->AddComponent<Animator>();
    animator->SetController(Assets::Current().Get<AnimatorController>("Combo"));
    GameObject* hand = GameObject::Create("Hand");
    hand->GetTransform()->SetParent(go->GetTransform(), false);
    box = hand->AddComponent<Tavik::HitBox>();
    combat = go->AddComponent<CombatMechanics>();
    combat->m_HitBox = box;
    // Bit 3 matches the layer Enemy() assigns; an object on layer 4 falls outside the mask.
    combat->layerMask = 1 << 3;
    driver = go->AddComponent<Driver>();
    Frames(1);
  }
  bool Playing(const char* state) const { return animator->GetCurrentAnimatorStateInfo(0).IsName(state); }
  float Time() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
  // The driver drops the flag in the same frame, so frames stepped afterwards carry no request.
  void Request() {
    driver->request = true;
    Frames(1);
  }
  /// Steps until the current state's normalised time passes `t`.
  void Until(float t) {
    // Steps nothing if the time is already past `t`, and otherwise stops on the first frame beyond
    // it. The cap of 200 frames ends the wait without failing, so the checks after the call have
    // to notice a state that never got there.
    for (int i = 0; i < 200 && Time() <= t; ++i) Frames(1);
  }
  // Relies on the animator listing behaviours in graph order, Attack1's before Attack2's. Index 6
  // is the digit after "Attack"; any digit but 1 selects the second, and at() throws if the graph
  // yields too few.
  Tavik::Attack* AttackOf(const char* state) const {
    std::vector<Tavik::Attack*> attacks;
    for (StateMachineBehaviour* b : animator->Behaviours())
      if (auto* a = dynamic_cast<Tavik::Attack*>(b)) attacks.push_back(a);
    return attacks.at(state[6] == '1' ? 0 : 1);
  }
  GameObject* Enemy(Vec3 position) {
    GameObject* enemy = GameObject::Create("Enemy");
    enemy->SetLayer(3);
    enemy->GetTransform()->SetPosition(position);
    enemy->AddComponent<SphereCollider>()->radius = 0.3f;
    return enemy;
  }
  // Degrees from +z towards +x: facing +x gives 90, and straight back may come out as 180 or -180.
  float Heading() const {
    const Vec3 f = combat->GetTransform()->Forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
  }
};

// Attack1 covers the recover time derived from the window, Attack2 the override, where its own
// window of 0.2 must not count.
TEST_F(AttackTest, EntryComputesTheRecoverTimeAndSharesTheRecordWithTheHitBox) {
  Request();
  ASSERT_TRUE(Playing("Attack1"));
  Tavik::Attack* first = AttackOf("Attack1");
  ASSERT_TRUE(first->SharedHitData());
  EXPECT_EQ(box->hitData, first->SharedHitData()) << "shared, not copied";
  EXPECT_NEAR(box->hitData->RecoverTime, 0.3f, 1e-6f) << "hit pause 0.1 + window 0.5 - 0.3";
  EXPECT_FLOAT_EQ(box->hitData->Damage, 40);
  EXPECT_EQ(box->hitData->Enemy.Get(), animator);

  // Attack1 accepts a follow-up from 0.6 on; an earlier request would be lost.
  Until(0.6f);
  Request();
  Frames(1);  // a fade asked for by a state starts in the next pass
  ASSERT_TRUE(Playing("Attack2"));
  EXPECT_EQ(box->hitData, AttackOf("Attack2")->SharedHitData());
  EXPECT_NEAR(box->hitData->RecoverTime, 0.9f, 1e-6f) << "hit pause 0.2 + override 0.7";
}

TEST_F(AttackTest, HitWindowOpensTheBoxAndTheParametersFollowTheSwing) {
  EXPECT_FALSE(animator->GetBool("AttackMode"));
  Request();
  ASSERT_TRUE(Playing("Attack1"));
  bool sawOpen = false;
  for (int i = 0; i < 45; ++i) {
    Frames(1);
    const float t = Time();
    SCOPED_TRACE(t);
    const bool inWindow = t > 0.3f && t < 0.5f;
    sawOpen |= inWindow;
    // Compared with Closed rather than Open, so any other state of the box also counts as active.
    EXPECT_EQ(box->_state != ColliderState::Closed, inWindow);
    EXPECT_EQ(animator->GetBool("IsAttacking"), inWindow);
    // The rotation lock is wider than the hit window: at 0.2 the fighter can no longer turn, yet
    // the box is still closed.
    EXPECT_EQ(animator->GetBool("FreezeRotation"), t > 0.1f && t < 0.85f);
    EXPECT_TRUE(animator->GetBool("AttackMode"));
  }
  // Without this the loop could pass on a swing that never reached the window.
  EXPECT_TRUE(sawOpen);
}

TEST_F(AttackTest, LeavingTheStateMidSwingClosesTheBoxAndClearsTheMode) {
  Request();
  // 0.35 lies inside the window of 0.3 to 0.5, so the box closes here because the state is left,
  // not because time ran out.
  Until(0.35f);
  ASSERT_EQ(box->_state, ColliderState::Open);
  animator->Play("Idle");
  Frames(1);
  EXPECT_EQ(box->_state, ColliderState::Closed);
  EXPECT_FALSE(animator->GetBool("AttackMode"));
  EXPECT_FALSE(animator->GetBool("IsAttacking"));
}

TEST_F(AttackTest, RequestsChainOncePerEntryAndNeverRestartTheFirstAttack) {
  Request();
  Until(0.2f);
  // A restart would put the time back near zero, below this value.
  const float before = Time();
  Request();
  EXPECT_TRUE(Playing("Attack1"));
  EXPECT_GT(Time(), before) << "a request during an attack does not restart it";
  EXPECT_FALSE(AttackOf("Attack1")->ToNext) << "too early to chain: the request is lost";

  Until(0.6f);
  Request();
  Frames(1);  // a fade asked for by a state starts in the next pass
  EXPECT_TRUE(Playing("Attack2"));
  // The mark is still set after the state has been left.
  EXPECT_TRUE(AttackOf("Attack1")->ToNext);

  // The combo's end: a late request only marks the state, later ones change nothing.
  Until(0.35f);
  // Past Attack2's NextAttackTime of 0.3, so the request is accepted although there is no state to
  // go to.
  Request();
  EXPECT_TRUE(AttackOf("Attack2")->ToNext);
  const float at = Time();
  Request();
  EXPECT_TRUE(Playing("Attack2"));
  EXPECT_GT(Time(), at);
}

TEST_F(AttackTest, DamageReactionBlocksANewCombo) {
  animator->SetBool("DamageReceiving", true);
  Request();
  // Extra frames give a delayed start the chance to show.
  Frames(2);
  EXPECT_TRUE(Playing("Idle"));
  animator->SetBool("DamageReceiving", false);
  Request();
  EXPECT_TRUE(Playing("Attack1"));
}

// The decoy is the closest of the three at distance 2; were its layer searched, the heading would
// be 90 instead of 180.
TEST_F(AttackTest, TurnsToTheNearestEnemyInRangeOnlyOnTheSearchLayers) {
  GameObject* far = Enemy({0, 0, -4});
  Enemy({30, 0, 0});  // out of range
  GameObject* decoy = Enemy({2, 0, 0});
  decoy->SetLayer(4);  // not searched
  (void)far;
  combat->GetTransform()->SetEulerAngles({0, 45, 0});
  combat->ShpereRadius = 5;
  // Brings physics up to date with the positions set above before the attack searches for enemies.
  Physics::SyncTransforms();
  Request();
  EXPECT_NEAR(std::abs(Heading()), 180, 1e-3f) << "faces the enemy behind it";

  // Nothing within the radius: the fighter keeps its heading.
  animator->Play("Idle");
  Frames(1);
  combat->GetTransform()->SetEulerAngles({0, 45, 0});
  // Even the decoy's surface is 1.7 away, so a radius of 1 reaches nobody.
  combat->ShpereRadius = 1;
  Request();
  EXPECT_TRUE(Playing("Attack1"));
  EXPECT_NEAR(Heading(), 45, 1e-3f);
}

TEST_F(AttackTest, ForceFlagAndExitBehavioursOfTheGraph) {
  auto* body = combat->GetGameObject()->AddComponent<Rigidbody>();
  // Gravity would add velocity of its own and spoil the zero check before the window.
  body->useGravity = false;
  // With a yaw of 90 the body's +z points along world +x, so a push in body axes shows up in x and
  // leaves z at zero.
  combat->GetTransform()->SetEulerAngles({0, 90, 0});
  animator->Play("Dodge");
  Frames(1);
  EXPECT_TRUE(animator->GetBool("StickToGround")) << "enter value";
  animator->SetBool("StickToGround", false);
  Frames(1);
  EXPECT_TRUE(animator->GetBool("StickToGround")) << "the update value is written every pass";
  // Leaves room for a frame of overshoot before the force window opens at 0.5.
  Until(0.45f);
  EXPECT_TRUE(Near(body->GetVelocity(), {0, 0, 0})) << "before the force window";
  Until(0.7f);
  const Vec3 v = body->GetVelocity();
  EXPECT_GT(v.x, 0.1f) << "the push is in the body's own axes";
  EXPECT_NEAR(v.z, 0, 1e-4f);
  animator->Play("Idle");
  Frames(1);
  // The graph gives no exit value for this behaviour, and false is what gets written.
  EXPECT_FALSE(animator->GetBool("StickToGround")) << "exit value";

  animator->SetBool("DamageReceiving", true);
  animator->Play("Hurt");
  // The flag has to survive several passes inside the state, which shows that leaving it is what
  // clears the flag.
  Frames(3);
  EXPECT_TRUE(animator->GetBool("DamageReceiving"));
  animator->Play("Idle");
  Frames(1);
  EXPECT_FALSE(animator->GetBool("DamageReceiving"));
}

}  // namespace
}  // namespace combattest
