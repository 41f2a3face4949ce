// Fighters' health stepped frame by frame: what a hit does and what a hit during recovery does not, health
// and both bars over a fixed 100, death, the hit pause on both animators, the camera shake, the failed
// activity after the player's death, hits through a real hit box, and the component wired from scene data.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Assets.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/combat/CharacterHealth.h"
#include "game/combat/HitBox.h"
#include "game/combat/HitData.h"
#include "game/frame/Activity.h"
#include "game/frame/ActivityManager.h"
#include "game/player/CameraManager.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace combattest {
namespace {

using namespace engine;
using Tavik::CharacterHealth;
using Tavik::HitData;

// The states have no transitions between them, so a state changes only when code plays another by
// name. They share one clip, and the tests tell them apart by state name alone.
constexpr const char* kFighterGraph = R"({
  "parameters": [ { "name": "DamageReceiving", "type": "bool" }, { "name": "isdead", "type": "bool" } ],
  "layers": [ { "name": "Base", "default": "Idle", "states": [
    { "name": "Idle", "clip": "anim:Still" },
    { "name": "Hurt", "clip": "anim:Still" },
    { "name": "Stagger", "clip": "anim:Still" },
    { "name": "Dead", "clip": "anim:Still" } ] } ] })";

// At 50 frames a second, 0.3 s is 15 frames. The times noted in the tests below are sums of such
// steps.
constexpr double kDt = 0.02;

/// Frames that cover `seconds` of game time.
int FramesFor(double seconds) { return static_cast<int>(std::lround(seconds / kDt)); }

/// A fighter that can be hit, with what its events reported.
struct Victim {
  // The pointers are borrowed: the scene owns the objects. After a test destroys a fighter, its
  // pointers here must not be read.
  CharacterHealth* health = nullptr;
  Animator* animator = nullptr;
  Image* fill = nullptr;
  Slider* trail = nullptr;
  // Raised by the listeners that MakeVictim adds. A Victim built by hand keeps both counts at 0.
  int damaged = 0;
  int died = 0;

  bool Playing(const char* state) const { return animator->GetCurrentAnimatorStateInfo(0).IsName(state); }
};

// Fixture with one shared attacker and as many victims as a test asks for. Hit calls the health
// directly, so a test decides the exact frame of a blow without needing physics.
struct HealthTest : gametest::GameTest {
  Animator* attacker = nullptr;
  // Held by pointer so that a Victim stays at one address while the vector grows; the event
  // listeners and the references in the tests depend on that.
  std::vector<std::unique_ptr<Victim>> victims;

  HealthTest() {
    AnimSystem::Current();
    // The clip has no tracks, so animation moves nothing and a heading read in a test comes from
    // code. Both files must be written before the first Fighter call, which looks the controller
    // up by name.
    content.Write("anim/clips/Still.json", R"({ "length": 1, "loop": true, "tracks": [] })");
    content.Write("anim/controllers/Fighter.json", kFighterGraph);
    // Three units along +z, so a victim at the origin that faces the attacker has a heading of 0.
    attacker = Fighter("Attacker", {0, 0, 3});
  }

  Animator* Fighter(const char* name, Vec3 position) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(position);
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(Assets::Current().Get<AnimatorController>("Fighter"));
    return animator;
  }
  /// A fighter with health and both bars (the immediate one only `withHealthBar`), started.
  Victim& MakeVictim(float maxHealth = 100, float minHealth = 0, bool withHealthBar = true, Vec3 position = {0, 0, 0}) {
    auto v = std::make_unique<Victim>();
    v->animator = Fighter("Victim", position);
    v->health = v->animator->GetGameObject()->AddComponent<CharacterHealth>();
    v->health->MaxHealth = maxHealth;
    v->health->MinHealth = minHealth;
    v->fill = GameObject::Create("HealthFill")->AddComponent<Image>();
    v->trail = GameObject::Create("HealthTrail")->AddComponent<Slider>();
    // The trail starts full, matching a fighter that has not been hit yet.
    v->trail->SetValue(1);
    // The image exists even when it is not assigned, which lets a test check that an unassigned
    // bar keeps its fill.
    if (withHealthBar) v->health->HealthBar = v->fill;
    v->health->DamageBar = v->trail;
    // Taken before the move into the vector empties `v`; the listeners and the returned reference
    // use it.
    Victim* raw = v.get();
    v->health->OnDamage.AddListener([raw] { ++raw->damaged; });
    v->health->OnDead.AddListener([raw] { ++raw->died; });
    victims.push_back(std::move(v));
    // Runs after the fields, bars and listeners are set, so the component starts with them in
    // place. It also costs one frame of game time for victims made earlier.
    Frames(1);
    return *raw;
  }
  /// One hit from the attacker, delivered as a hit box does.
  void Hit(Victim& v, float damage, const char* animation = "Hurt", float recover = 0.3f, float pause = 0.1f) {
    // The record lives only for this call, so whatever the health needs later, such as the end of
    // the recovery or of the pause, cannot be read from it afterwards.
    HitData hit;
    hit.Damage = damage;
    hit.Enemy = attacker;
    hit.DamageAnimation = animation;
    hit.RecoverTime = recover;
    hit.hitPause = pause;
    v.health->Damage(hit);
  }
  void RunFor(double seconds) { Frames(FramesFor(seconds), kDt); }

  /// A camera manager whose shakes stay running long enough to be counted.
  void MakeCameraRig() {
    GameObject* holder = GameObject::Create("CameraManager");
    // Kept inactive while it is put together, so the manager's settings and its shaker are in
    // place when the object is switched on.
    holder->SetActive(false);
    auto* manager = holder->AddComponent<Tavik::CameraManager>();
    manager->InitFromGameManager = false;
    auto* shaker = holder->AddComponent<ImpulseSource>();
    // Far longer than the test that counts shakes, so no shake runs out and the number running
    // equals the number started.
    shaker->duration = 100;
    manager->DefaultCameraShaker = shaker;
    holder->SetActive(true);
  }
  static int Shakes() { return CameraSystem::Current().RunningImpulseCount(); }
  static float Heading(const Component& c) {
    // Degrees around the vertical axis: facing +z gives 0 and facing +x gives 90.
    const Vec3 f = c.GetTransform()->Forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
  }
};

TEST_F(HealthTest, HitReactsAndHitsDuringRecoveryChangeNothing) {
  MakeCameraRig();
  Victim& v = MakeVictim();
  // Turned away first, so that a heading of 0 after the hit proves the turn.
  v.health->GetTransform()->SetEulerAngles({0, 90, 0});
  Hit(v, 10, "Hurt", 0.3f);
  Frames(1);
  EXPECT_TRUE(v.Playing("Hurt"));
  EXPECT_TRUE(v.animator->GetBool("DamageReceiving"));
  EXPECT_FLOAT_EQ(v.health->currentHealth, 90);
  EXPECT_NEAR(Heading(*v.health), 0, 1e-3f) << "turned to the attacker at +z";
  EXPECT_EQ(Shakes(), 1);
  EXPECT_EQ(v.damaged, 1);

  // The graph clears the flag when the reaction ends; the hits below must not set it again.
  v.animator->SetBool("DamageReceiving", false);
  // Turned away again: a hit that is wrongly accepted would bring the heading back to 0.
  v.health->GetTransform()->SetEulerAngles({0, 90, 0});
  // With the single frame stepped after each hit, these land 0.10 s and 0.28 s after the first
  // one, both inside its 0.3 s of recovery. A hit that is ignored must not extend the recovery
  // either, or the hit at 0.32 s would fail too.
  for (int frames : {4, 8}) {
    Frames(frames);
    SCOPED_TRACE(Time::TimeSinceStart());
    Hit(v, 10, "Stagger");
    Frames(1);
    EXPECT_TRUE(v.Playing("Hurt")) << "no reaction";
    EXPECT_FALSE(v.animator->GetBool("DamageReceiving"));
    EXPECT_FLOAT_EQ(v.health->currentHealth, 90);
    EXPECT_NEAR(Heading(*v.health), 90, 1e-3f);
    EXPECT_EQ(Shakes(), 1);
    EXPECT_EQ(v.damaged, 1);
    EXPECT_FLOAT_EQ(v.fill->FillAmount(), 0.9f);
  }

  // 0.32 s after the first hit its 0.3 s of recovery are over.
  Frames(1);
  Hit(v, 10, "Stagger");
  Frames(1);
  EXPECT_TRUE(v.Playing("Stagger"));
  EXPECT_FLOAT_EQ(v.health->currentHealth, 80);
  // The first shake is still running, so the second one makes two.
  EXPECT_EQ(Shakes(), 2);
  EXPECT_EQ(v.damaged, 2);
}

// Health is never clamped, both bars show it over a fixed 100, and death needs the immediate bar.
TEST_F(HealthTest, HealthBarsAndDeathOverAFixedHundred) {
  struct Case {
    const char* name;
    float maxHealth;
    float minHealth;
    bool healthBar;
    float damage;
    std::vector<float> health;  ///< after each hit
    std::vector<float> fill;    ///< as shown (an image fill stays within 0..1); empty without the bar
    int deathAt;                ///< 1-based hit that kills, 0 for none
  };
  // In the second row 200 - 50 = 150, and 150 / 100 is shown as a full bar; only the third hit,
  // leaving 50, moves it to 0.5. In the third row the second hit leaves exactly 20, equal to
  // MinHealth, and that already kills. The last row falls to -60 and lives, since the immediate
  // bar is missing.
  const Case cases[] = {
      {"three hits of 40 kill at 100", 100, 0, true, 40, {60, 20, -20}, {0.6f, 0.2f, 0}, 3},
      {"the bars move only below 100", 200, 0, true, 50, {150, 100, 50}, {1, 1, 0.5f}, 0},
      {"reaching MinHealth kills", 100, 20, true, 40, {60, 20}, {0.6f, 0.2f}, 2},
      {"without HealthBar nobody dies", 100, 0, false, 40, {60, 20, -20, -60}, {}, 0},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ten units further along x for every case, because the victims of earlier cases stay in the
    // scene.
    Victim& v = MakeVictim(c.maxHealth, c.minHealth, c.healthBar, {x += 10, 0, 0});
    for (std::size_t i = 0; i < c.health.size(); ++i) {
      SCOPED_TRACE(i + 1);
      Hit(v, c.damage);
      EXPECT_FLOAT_EQ(v.health->currentHealth, c.health[i]);
      if (!c.fill.empty()) {
        EXPECT_NEAR(v.fill->FillAmount(), c.fill[i], 1e-6f);
      }
      // `i` counts from 0 and deathAt from 1: with deathAt 3 the fighter is dead from i = 2 on.
      // The zero check keeps rows without a death from counting as dead at once.
      const bool dead = c.deathAt != 0 && static_cast<int>(i) + 1 >= c.deathAt;
      // Checked before any frame is stepped, so death must be settled inside the Damage call. The
      // animation is checked a frame later.
      EXPECT_EQ(v.health->IsDead, dead);
      EXPECT_EQ(v.animator->GetBool("isdead"), dead);
      EXPECT_EQ(v.died, dead ? 1 : 0);
      EXPECT_EQ(v.damaged, static_cast<int>(i) + 1) << "every hit taken reports";
      Frames(1);
      EXPECT_TRUE(v.Playing(dead ? "Dead" : "Hurt"));
      // Outlasts the default 0.3 s of recovery; without it the next hit would be ignored and the
      // health column would not match.
      RunFor(0.4);
    }
    if (!c.healthBar) {
      EXPECT_FLOAT_EQ(v.fill->FillAmount(), 1) << "an unset bar is left alone";
    }
    if (c.deathAt == 0) continue;
    // Dead is final: a later hit does nothing and death is reported once.
    Hit(v, c.damage, "Stagger");
    Frames(1);
    EXPECT_FLOAT_EQ(v.health->currentHealth, c.health.back());
    EXPECT_TRUE(v.Playing("Dead"));
    EXPECT_EQ(v.died, 1);
    EXPECT_EQ(v.damaged, c.deathAt);
  }
}

// The trail waits 0.5 s after a hit and then moves for 1 s. The first hits land at 0 s, so their
// move runs from 0.5 s to 1.5 s. The second hit on `twice` lands at 0.8 s, so its move runs from
// 1.3 s to 2.3 s. `once` is the control that is never retargeted.
TEST_F(HealthTest, TrailingBarFollowsHalfASecondLateAndALaterHitRetargetsIt) {
  Victim& once = MakeVictim(100, 0, true, {-5, 0, 0});
  Victim& twice = MakeVictim(100, 0, true, {5, 0, 0});
  Hit(once, 30);
  Hit(twice, 30);
  Frames(FramesFor(0.48));
  EXPECT_FLOAT_EQ(once.trail->value, 1) << "still before the delay";
  // Now at 0.56 s, just after the move began: the value has left 1 but is still far from 0.7.
  Frames(FramesFor(0.08));
  EXPECT_LT(once.trail->value, 1);
  EXPECT_GT(once.trail->value, 0.7f);
  Frames(FramesFor(0.24));  // 0.8 s after the first hits
  Hit(twice, 20);
  Frames(FramesFor(0.64));  // 1.44 s
  EXPECT_GT(once.trail->value, 0.7f + 1e-4f) << "the move takes one second";
  // At 1.44 s the old move would still have 0.06 s to go while the new one has been running since
  // 1.3 s, so two tweens under this key would mean that both drive the slider.
  EXPECT_EQ(TweenSystem::Current().CountByKey(twice.trail->Id()), 1) << "the second move replaced the first";
  Frames(FramesFor(0.12));  // 1.56 s
  EXPECT_NEAR(once.trail->value, 0.7f, 1e-5f);
  EXPECT_LT(twice.trail->value, 0.69f) << "heading for the newer value, not finishing the old move";
  EXPECT_GT(twice.trail->value, 0.5f);
  Frames(FramesFor(0.8));  // 2.36 s: one second after the second move began
  EXPECT_NEAR(twice.trail->value, 0.5f, 1e-5f);
  EXPECT_NEAR(once.trail->value, 0.7f, 1e-5f);
}

// The hit box calls the victim once per collider, so it is the recovery begun by the first call
// that rejects the second: 100 - 25 = 75, not 50.
TEST_F(HealthTest, TwoCollidersOfOneVictimInOnePhysicsStepRemoveHealthOnce) {
  Victim& v = MakeVictim();
  GameObject* hand = GameObject::Create("Hand");
  hand->GetTransform()->SetParent(attacker->GetTransform(), false);
  auto* box = hand->AddComponent<Tavik::HitBox>();
  // Half-extents around the attacker at z = 3: the box spans z from -2 to 8 and takes in the
  // victim at the origin.
  box->BoxSize = {2, 2, 5};
  box->mask = Physics::kAllLayers;
  auto record = std::make_shared<HitData>();
  record->Damage = 25;
  record->Enemy = attacker;
  record->DamageAnimation = "Hurt";
  record->RecoverTime = 0.5f;
  box->hitData = record;
  for (int i = 0; i < 2; ++i) {
    GameObject* part = GameObject::Create(i == 0 ? "Body" : "Head");
    part->GetTransform()->SetParent(v.health->GetTransform(), false);
    // Body at height 0 and Head at 0.5, both well inside the box's reach of 2 up and down.
    part->GetTransform()->SetLocalPosition({0, i * 0.5f, 0});
    if (i == 0)
      part->AddComponent<SphereCollider>()->radius = 0.3f;
    else
      part->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
  }
  Frames(1);
  box->startCheckingCollision();
  Frames(1);
  ASSERT_EQ(box->_state, Tavik::ColliderState::Colliding);
  EXPECT_FLOAT_EQ(v.health->currentHealth, 75);
  EXPECT_EQ(v.damaged, 1);
  // The box stays open: the next hit lands once the half second of recovery is over.
  RunFor(0.44);
  EXPECT_FLOAT_EQ(v.health->currentHealth, 75);
  // The first pause in the checks ends 0.46 s after the hit, still inside the recovery; this one
  // ends at 0.56 s. By then one more hit has been accepted, and its own recovery holds off a
  // third.
  RunFor(0.1);
  EXPECT_FLOAT_EQ(v.health->currentHealth, 50);
}

// Both fighters' animations run at half speed for the hit pause. Whoever goes away meanwhile, the one left
// is back at full speed afterwards.
TEST_F(HealthTest, HitPauseSlowsVictimAndAttacker) {
  enum class Gone { Nobody, Attacker, Victim, VictimSwitchedOff };
  struct Case {
    const char* name;
    Gone gone;
  };
  const Case cases[] = {
      {"both stay", Gone::Nobody},
      {"attacker destroyed during the pause", Gone::Attacker},
      {"victim destroyed during the pause", Gone::Victim},
      {"victim switched off during the pause", Gone::VictimSwitchedOff},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have destroyed the attacker and cleared the pointer, so a new one is
    // made for the cases that follow.
    if (!attacker) attacker = Fighter("Attacker", {x, 0, 3});
    Victim& v = MakeVictim(100, 0, true, {x += 10, 0, 0});
    // Becomes empty when the animator is destroyed, unlike the plain pointer, so the checks at the
    // end can ask whether there is still something to read.
    const Ref<Animator> attackerRef = attacker;
    Hit(v, 10, "Hurt", 0.5f, 0.2f);
    // No frame has passed since the hit: the slowdown is applied within the Damage call.
    EXPECT_FLOAT_EQ(v.animator->speed, 0.5f);
    EXPECT_FLOAT_EQ(attacker->speed, 0.5f);
    // The fighter goes away 0.06 s into the pause of 0.2 s, while both animators are still slowed.
    Frames(3);
    if (c.gone == Gone::Attacker) Destroy(attacker->GetGameObject());
    if (c.gone == Gone::Victim) Destroy(v.health->GetGameObject());
    if (c.gone == Gone::VictimSwitchedOff) v.health->GetGameObject()->SetActive(false);
    Frames(FramesFor(0.1));
    if (c.gone == Gone::Nobody) {
      EXPECT_FLOAT_EQ(v.animator->speed, 0.5f) << "0.16 s into a pause of 0.2 s";
      EXPECT_FLOAT_EQ(attacker->speed, 0.5f);
    }
    // Brings the time since the hit to 0.22 s, just past the pause.
    Frames(FramesFor(0.06));
    if (Animator* a = attackerRef.Get()) {
      EXPECT_FLOAT_EQ(a->speed, 1);
    }
    // A destroyed victim's animator must not be read. One that was switched off still exists and
    // must be back at 1 even while inactive.
    if (c.gone != Gone::Victim) {
      EXPECT_FLOAT_EQ(v.animator->speed, 1);
    }
    if (c.gone == Gone::Attacker) {
      EXPECT_FALSE(attackerRef);
      attacker = nullptr;
    }
  }
}

TEST_F(HealthTest, FighterSwitchedOffWhileRecoveringComesBackHittable) {
  Victim& v = MakeVictim();
  // The recovery of 1 s is far longer than the four frames that follow, so the second hit counts
  // only if switching off ended it. The result is 100 - 10 - 10 = 80.
  Hit(v, 10, "Hurt", 1.0f);
  Frames(2);
  v.health->GetGameObject()->SetActive(false);
  Frames(2);
  v.health->GetGameObject()->SetActive(true);
  Hit(v, 10);
  EXPECT_FLOAT_EQ(v.health->currentHealth, 80);
  EXPECT_EQ(v.damaged, 2);
}

// The player's death fails the current activity 3 s later; an enemy's fails nothing; the delayed call
// dies with its fighter.
TEST_F(HealthTest, PlayersDeathFailsTheActivityThreeSecondsLater) {
  struct Case {
    const char* name;
    bool isPlayer;
    bool withManager;
    bool destroyAfterDeath;
    int failed;  ///< failures reported in the end
    int errors;
  };
  // The third row has a player die with nothing to report to, which must log one error and not
  // crash.
  const Case cases[] = {
      {"player", true, true, false, 1, 0},
      {"enemy", false, true, false, 0, 0},
      {"player without an activity manager", true, false, false, 0, 1},
      {"player removed before the 3 s", true, true, true, 0, 0},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The error count below is for this case alone.
    log.Clear();
    GameObject* levels = GameObject::Create("Levels");
    // The listener holds a reference to this local, so the activity must be gone before the
    // iteration ends; destroying `levels` and stepping a frame see to that.
    int failed = 0;
    if (c.withManager) {
      auto* activity = GameObject::Create("Level")->AddComponent<Tavik::Activity>();
      activity->GetTransform()->SetParent(levels->GetTransform(), false);
      activity->OnFailed.AddListener([&failed] { ++failed; });
      levels->AddComponent<Tavik::ActivityManager>()->currentActivity = activity;
    }
    Victim& v = MakeVictim(100, 0, true, {x += 10, 0, 0});
    v.health->IsPlayer = c.isPlayer;
    // 100 - 100 = 0 equals MinHealth, so one hit is enough.
    Hit(v, 100);
    ASSERT_TRUE(v.health->IsDead);
    Frames(FramesFor(2.96));
    EXPECT_EQ(failed, 0) << "not before 3 s";
    // Removed 0.04 s before the delayed call is due.
    if (c.destroyAfterDeath) Destroy(v.health->GetGameObject());
    Frames(FramesFor(0.1));
    EXPECT_EQ(failed, c.failed);
    // Runs to about 6 s after the death, so a call that repeated every 3 s would be counted a
    // second time.
    RunFor(3);
    EXPECT_EQ(failed, c.failed) << "once";
    EXPECT_EQ(log.CountLevel(LogLevel::Error), c.errors);
    if (c.errors) {
      EXPECT_TRUE(log.Contains("CharacterHealth 'Victim': no ActivityManager to fail the activity"));
    }
    // Takes the manager and its activity away, so that the case without a manager does not find
    // the one from the case before.
    Destroy(levels);
    Frames(1);
  }
}

TEST_F(HealthTest, SceneDataSetsTheFieldsAndWiresTheEvents) {
  // With MaxHealth 150 and MinHealth 60, the first hit of 50 leaves 100, a full bar and a living
  // fighter; the second leaves 50, a half bar and a dead one.
  content.Write("scenes/Fight.json", R"({ "objects": [
    { "id": "probe", "name": "Probe", "components": [ { "type": "oaktest::Probe" } ] },
    { "id": "fill", "name": "Fill", "components": [ { "type": "engine::Image" } ] },
    { "id": "trail", "name": "Trail", "components": [ { "type": "engine::Slider", "value": 1 } ] },
    { "id": "bully", "name": "Bully", "components": [
      { "type": "engine::Animator", "controller": "controller:Fighter" },
      { "type": "Tavik::CharacterHealth", "MaxHealth": 150, "MinHealth": 60, "IsPlayer": false,
        "HealthBar": "#fill:engine::Image", "DamageBar": "#trail:engine::Slider",
        "OnDead": [ { "target": "#probe:oaktest::Probe", "method": "Fire" } ],
        "OnDamage": [ { "target": "#probe:oaktest::Probe", "method": "Add", "arg": 1 } ] } ] } ] })");
  ASSERT_NE(Load("Fight"), nullptr) << (log.Lines().empty() ? "" : log.Lines().back().text);
  attacker = Fighter("Attacker", {0, 0, 3});  // the load replaced the fixture's
  Frames(1);
  auto* health = GameObject::Find("Bully")->GetComponent<CharacterHealth>();
  auto* probe = GameObject::Find("Probe")->GetComponent<oaktest::Probe>();
  ASSERT_NE(health, nullptr);
  // The scene data names no animator, so the component has to find the one on its own object.
  EXPECT_EQ(health->m_Animator.Get(), health->GetGameObject()->GetComponent<Animator>());
  // Hit reads nothing but `health`, so the other pointers may stay null here.
  Victim v;
  v.health = health;
  Hit(v, 50);
  EXPECT_FLOAT_EQ(GameObject::Find("Fill")->GetComponent<Image>()->FillAmount(), 1);
  EXPECT_THAT(probe->calls, testing::ElementsAre("Add 1"));
  RunFor(0.4);
  Hit(v, 50);
  EXPECT_THAT(probe->calls, testing::ElementsAre("Add 1", "Fire", "Add 1")) << "death is reported before the hit";
  EXPECT_FLOAT_EQ(GameObject::Find("Fill")->GetComponent<Image>()->FillAmount(), 0.5f);

  // The names data uses, in order, and the operations event lists may call.
  const reflect::Registry& r = reflect::Registry::Global();
  const reflect::TypeInfo* type = r.TypeOf(*health);
  ASSERT_NE(type, nullptr);
  // Inherited fields are left out by comparing owners. Renaming or moving a field fails here,
  // because saved data refers to these names.
  std::vector<std::string> names;
  for (const reflect::FieldRef& f : r.AllFields(*type))
    if (f.owner == type) names.push_back(f.field->name);
  EXPECT_THAT(names, testing::ElementsAre("MaxHealth", "MinHealth", "IsPlayer", "OnDead", "OnDamage", "m_Animator",
                                          "currentHealth", "DamageBar", "HealthBar", "IsDead", "Recovering"));
  EXPECT_TRUE(r.FindOperation(*type, "AnimateHealth"));
  EXPECT_TRUE(r.FindOperation(*type, "ActivityFailed"));
  const reflect::OperationRef reduce = r.FindOperation(*type, "ReduceHealth");
  ASSERT_TRUE(reduce);
  // The trail's last move, 0.5 s of waiting and 1 s of moving, is over before the health is
  // changed by hand.
  RunFor(2);
  // Written directly, without a hit, to show that ReduceHealth reads the current value: 30 / 100
  // gives 0.3 on both bars, even for a fighter that is already dead.
  health->currentHealth = 30;
  reduce.operation->invoke(health, reflect::Value{});
  EXPECT_FLOAT_EQ(GameObject::Find("Fill")->GetComponent<Image>()->FillAmount(), 0.3f);
  RunFor(1.6);
  EXPECT_NEAR(GameObject::Find("Trail")->GetComponent<Slider>()->value, 0.3f, 1e-5f);
}

}  // namespace
}  // namespace combattest
