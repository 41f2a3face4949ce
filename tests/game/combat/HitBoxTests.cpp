// Hit boxes stepped with the physics: what an open box or sphere finds, which receivers it hands its
// record to (never the fighter's own, found on the collider's object or above it) and its state.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/HitBox.h"
#include "game/combat/IDamageAble.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace combattest {
namespace {

using namespace engine;
using Tavik::ColliderState;
using Tavik::HitBox;
using Tavik::HitData;

/// Records every hit it is handed, with the physics step it came in.
class Receiver final : public Behaviour, public Tavik::IDamageAble {
 public:
  // Addresses, not copies, so a test can tell the shared record from a copy of it. They stay valid
  // as long as the fixture holds the record.
  std::vector<const HitData*> hits;
  void Damage(const HitData& data) override { hits.push_back(&data); }
};

/// Counts the physics steps.
class StepCounter final : public Behaviour {
 public:
  // Deliveries are compared with this and not with frames, because a frame need not hold exactly
  // one physics step.
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

struct HitBoxTest : gametest::GameTest {
  // Given to every box the fixture makes, so one address identifies a correct delivery.
  std::shared_ptr<HitData> record = std::make_shared<HitData>();

  /// A fighter at `position` with its own receiver and body collider, and a hit box on a child object.
  HitBox* Fighter(Vec3 position = {0, 0, 0}, Vec3 halfExtents = {1, 1, 1}) {
    GameObject* go = GameObject::Create("Fighter");
    go->GetTransform()->SetPosition(position);
    go->AddComponent<Receiver>();
    // Lies inside the default box around the fighter, so an open box keeps finding its own fighter
    // and has to leave that receiver out.
    go->AddComponent<SphereCollider>()->radius = 0.4f;
    // The box sits one level below the receiver, so its own receiver has to be looked for up the
    // hierarchy.
    GameObject* hand = GameObject::Create("Hand");
    hand->GetTransform()->SetParent(go->GetTransform(), false);
    auto* box = hand->AddComponent<HitBox>();
    box->BoxSize = halfExtents;
    box->mask = Physics::kAllLayers;
    box->hitData = record;
    return box;
  }
  /// A victim whose collider sits on a child object and whose receiver is on the root.
  Receiver* Victim(Vec3 position, float radius = 0.1f, int layer = 0) {
    GameObject* go = GameObject::Create("Victim");
    go->GetTransform()->SetPosition(position);
    auto* receiver = go->AddComponent<Receiver>();
    GameObject* part = GameObject::Create("Part");
    // The layer goes on the part because that object carries the collider the mask is tested
    // against.
    part->SetLayer(layer);
    part->GetTransform()->SetParent(go->GetTransform(), false);
    part->AddComponent<SphereCollider>()->radius = radius;
    return receiver;
  }
  // Goes from the hand to its parent, so it works only for boxes built by Fighter.
  static Receiver* Own(HitBox* box) { return box->GetTransform()->GetParent()->GetGameObject()->GetComponent<Receiver>(); }
};

TEST_F(HitBoxTest, ClosedBoxDeliversNothingAndStaysClosed) {
  HitBox* box = Fighter();
  // Well inside the box's reach of 1, so the closed state is the one reason for no hit.
  Receiver* victim = Victim({0.5f, 0, 0});
  Frames(5);
  EXPECT_EQ(box->_state, ColliderState::Closed);
  EXPECT_TRUE(victim->hits.empty());
  EXPECT_TRUE(Own(box)->hits.empty());
}

TEST_F(HitBoxTest, OpenBoxHandsTheSharedRecordToOthersEveryStepButNeverToItsOwnReceiver) {
  HitBox* box = Fighter();
  Receiver* victim = Victim({0.5f, 0, 0});
  Frames(1);
  // Added right before the box opens, so steps and deliveries are counted from the same moment.
  auto* counter = victim->GetGameObject()->AddComponent<StepCounter>();
  box->startCheckingCollision();
  Frames(3);
  EXPECT_EQ(box->_state, ColliderState::Colliding);
  ASSERT_GE(counter->steps, 3);
  ASSERT_EQ(victim->hits.size(), static_cast<size_t>(counter->steps)) << "no list of targets: one delivery per physics step";
  const size_t delivered = victim->hits.size();
  for (const HitData* hit : victim->hits) EXPECT_EQ(hit, record.get()) << "the same instance, not a copy";
  EXPECT_TRUE(Own(box)->hits.empty()) << "the box covers its own fighter's collider";
  EXPECT_EQ(box->OwnHurtBox(), static_cast<Tavik::IDamageAble*>(Own(box)));

  // Nothing found turns Colliding back into Open; closing stops the tests.
  victim->GetTransform()->SetPosition({5, 0, 0});
  // Passes the moved transform on to the physics before the next step tests for overlaps.
  Physics::SyncTransforms();
  Frames(1);
  EXPECT_EQ(box->_state, ColliderState::Colliding) << "its own body is still inside";
  // With the victim moved away, the fighter's own body was the last collider inside. It never gets
  // a hit, yet it counts for the state.
  Own(box)->GetGameObject()->GetComponent<SphereCollider>()->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(box->_state, ColliderState::Open);
  box->stopCheckingCollision();
  // Back within reach, so that an unchanged hit count shows the closed box has stopped testing.
  victim->GetTransform()->SetPosition({0.5f, 0, 0});
  Physics::SyncTransforms();
  Frames(2);
  EXPECT_EQ(box->_state, ColliderState::Closed);
  EXPECT_EQ(victim->hits.size(), delivered);
}

// The box does not merge colliders that share a receiver; a receiver that wants one hit per blow
// has to reject the repeats itself.
TEST_F(HitBoxTest, EachColliderOfAVictimInOneStepIsOneCall) {
  HitBox* box = Fighter({0, 0, 0});
  Receiver* victim = Victim({0.5f, 0, 0});
  GameObject* second = GameObject::Create("Second");
  second->GetTransform()->SetParent(victim->GetTransform(), false);
  second->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
  box->startCheckingCollision();
  Frames(1);
  EXPECT_EQ(victim->hits.size(), 2u);
}

TEST_F(HitBoxTest, ColliderWithoutReceiverStillCountsAsColliding) {
  HitBox* box = Fighter({0, 0, 0});
  // The fighter's own body would also make the box collide, so it is switched off to leave the
  // rock as the only cause.
  Own(box)->GetGameObject()->GetComponent<SphereCollider>()->SetEnabled(false);
  GameObject* rock = GameObject::Create("Rock");
  rock->GetTransform()->SetPosition({0.5f, 0, 0});
  rock->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
  box->startCheckingCollision();
  Frames(1);
  EXPECT_EQ(box->_state, ColliderState::Colliding);
  EXPECT_TRUE(Own(box)->hits.empty());
}

// Which victims an open box or sphere reaches; the fighter stands at the origin turned to face +x.
TEST_F(HitBoxTest, PlacementOfTheTestedVolume) {
  struct Case {
    const char* name;
    Vec3 boxPosition;
    Vec3 halfExtents;
    bool sphere;
    float radius;
    Vec3 victim;
    int layer;
    bool hit;
  };
  // Turned by 90 degrees, the fighter's forward is +x and its right is -z, so an offset of 2
  // forward lands at (2, 0, 0) and 1.5 to the right at (0, 0, -1.5). Victims have a radius of 0.1:
  // at 1.2 the nearest point is 1.1, outside a half-extent of 1, while at 0.55 it is 0.45, inside
  // the sphere of 0.5.
  const Case cases[] = {
      {"inside the half-extent", {0, 0, 0}, {1, 1, 1}, false, 0.5f, {0, 0, 0.85f}, 0, true},
      {"beyond the half-extent", {0, 0, 0}, {1, 1, 1}, false, 0.5f, {0, 0, 1.2f}, 0, false},
      {"forward offset follows the turn", {0, 0, 2}, {0.3f, 0.3f, 0.3f}, false, 0.5f, {2, 0, 0}, 0, true},
      {"forward offset leaves the old forward", {0, 0, 2}, {0.3f, 0.3f, 0.3f}, false, 0.5f, {0, 0, 2}, 0, false},
      {"right offset follows the turn", {1.5f, 0, 0}, {0.3f, 0.3f, 0.3f}, false, 0.5f, {0, 0, -1.5f}, 0, true},
      {"sphere ignores the offset", {0, 0, 2}, {0, 0, 0}, true, 0.5f, {0, 0.55f, 0}, 0, true},
      {"sphere does not reach the offset", {0, 0, 2}, {0, 0, 0}, true, 0.5f, {2, 0, 0}, 0, false},
      {"layer outside the mask", {0, 0, 0}, {1, 1, 1}, false, 0.5f, {0, 0, 0.5f}, 3, false},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case stands well apart from the others.
    x += 20;
    // Boxes from earlier cases stay open, so the distance of 20 keeps them from reaching this
    // victim.
    const Vec3 base{x, 0, 0};
    HitBox* box = Fighter(base, c.halfExtents);
    box->GetTransform()->GetParent()->SetEulerAngles({0, 90, 0});
    Own(box)->GetGameObject()->GetComponent<SphereCollider>()->SetEnabled(false);
    box->BoxPosition = c.boxPosition;
    box->useSphere = c.sphere;
    box->Sphereradius = c.radius;
    // Every layer but 3, which the last row puts its victim on.
    box->mask = ~(1 << 3);
    Receiver* victim = Victim(base + c.victim, 0.1f, c.layer);
    box->startCheckingCollision();
    Frames(1);
    EXPECT_EQ(!victim->hits.empty(), c.hit);
  }
}

TEST_F(HitBoxTest, RadiusGrowsCumulativelyAndResetsToTheOneCapturedAtStart) {
  HitBox* box = Fighter();
  box->useSphere = true;
  Own(box)->GetGameObject()->GetComponent<SphereCollider>()->SetEnabled(false);
  // The nearest point of this victim is 1.2 away: out of reach at a radius of 0.5 or 1, within
  // reach at 1.5.
  Receiver* victim = Victim({1.3f, 0, 0});
  // The box starts in this frame and captures its radius, which has to happen before SetRadius
  // changes it.
  Frames(1);
  box->startCheckingCollision();
  Frames(1);
  EXPECT_TRUE(victim->hits.empty());
  box->SetRadius(0.5f);
  // The second call adds to the first: 0.5 + 0.5 + 0.5 = 1.5. Had it merely set the value again,
  // the victim would stay out of reach.
  box->SetRadius(0.5f);
  EXPECT_FLOAT_EQ(box->Sphereradius, 1.5f);
  Frames(1);
  EXPECT_EQ(victim->hits.size(), 1u);
  box->ResetRadius();
  Frames(1);
  // The box is still open, so an unchanged count means the smaller radius is already used in the
  // next step.
  EXPECT_EQ(victim->hits.size(), 1u);
  EXPECT_FLOAT_EQ(box->Sphereradius, 0.5f);
}

}  // namespace
}  // namespace combattest
