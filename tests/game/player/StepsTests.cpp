// Footstep effects on a code-built walker (a kinematic body whose two feet are trigger spheres lowered
// onto and lifted off surfaces by hand), the small follow and orientation behaviours, character
// abilities from content, and the shipped player's footsteps while it walks the sample yard.

#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Content.h"
#include "engine/ui/Screen.h"
#include "game/player/CharacterAbility.h"
#include "game/player/CharcterCartRotation.h"
#include "game/player/FollowHead.h"
#include "game/player/StepTrigger.h"
#include "game/player/StepsManager.h"
#include "game/player/Swiming.h"
#include "game/player/WorldToScreen.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace playertest {
namespace {

// Sets feet down on surfaces and checks what each contact leaves behind: particles, a sound and a
// running wait. The Steps fixture builds the walker, its effects and three slabs; a test changes a
// foot's height and then runs a frame, because the contact is only noticed when physics steps.
// Results are read back through the particle counts, the manager's waitrack flag and the foot's
// audio source. The later tests use the plain player fixture for components that copy or hold a
// pose, for abilities read from JSON, and for a full walk in a loaded scene.
constexpr int kWaterLayer = 4;
constexpr int kOtherLayer = 8;
constexpr float kUp = 0.3f;  ///< a lifted foot's height: clear of every surface

// The slabs span z 0.5 to 3.5, 4.5 to 7.5 and 8.5 to 11.5, so the walker stands over one surface
// at a time. Ground and pond each sit in one of the manager's masks; the rug's layer is in
// neither, which makes it the surface that should give no effect.
struct Steps : PlayerTest {
  StepsManager* manager = nullptr;
  StepTrigger* left = nullptr;
  StepTrigger* right = nullptr;
  GameObject* templates = nullptr;

  Steps() {
    content.Write("sounds/StepA.json", R"({ "waveform": "noise", "duration": 0.1 })");
    content.Write("sounds/StepB.json", R"({ "waveform": "noise", "duration": 0.1 })");
    content.Write("sounds/Splash.json", R"({ "waveform": "noise", "duration": 0.1 })");
    // Effect templates wait inactive under a holder away from the walker.
    templates = GameObject::Create("Templates");
    templates->GetTransform()->SetPosition({5, 0, 5});
    templates->SetActive(false);

    GameObject* walker = GameObject::Create("Walker");
    walker->SetLayer(2);
    walker->GetTransform()->SetPosition({1, 0, 2});
    walker->AddComponent<Rigidbody>()->isKinematic = true;
    manager = walker->AddComponent<StepsManager>();
    manager->Tracks = Effect("Footprint", {0, 0.1f, 0}, {0.5f, 0.5f, 0.5f});
    manager->Dust = Effect("Dust", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    manager->WaterSplash = Effect("Splash", {0, 0.2f, 0}, {0.5f, 0.5f, 0.5f});
    // Differs from the templates' own 0.5 on purpose of the checks: a copy's scale then tells
    // whether it took this value or kept the template's.
    manager->Scale = {2, 2, 2};
    manager->GroundLayer = 1 << 0;
    // The masks hold one bit per layer, so layer 4 becomes 16.
    manager->WaterMask = 1 << kWaterLayer;
    manager->clips = {Clip("StepA"), Clip("StepB")};
    manager->WaterClips = {Clip("Splash")};
    // The feet come after the manager, which they look for among their ancestors.
    left = Foot(*walker, "LeftFoot", -0.1f);
    right = Foot(*walker, "RightFoot", 0.1f);
    Surface("Ground", 0, {1, -0.5f, 2});
    Surface("Pond", kWaterLayer, {1, -0.5f, 6});
    Surface("Rug", kOtherLayer, {1, -0.5f, 10});
    // Two frames pass with both feet lifted, so a test begins with the components running and no
    // contact made.
    Frames(2);
  }

  Ref<ParticleEffect> Effect(const char* name, Vec3 localPosition, Vec3 localScale) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(templates->GetTransform(), false);
    go->GetTransform()->SetLocalPosition(localPosition);
    go->GetTransform()->SetLocalScale(localScale);
    auto* fx = go->AddComponent<ParticleEffect>();
    fx->playOnAwake = false;
    // With no steady emission and no play on awake, particles appear only when a step asks for
    // them, which lets the tests compare exact counts.
    fx->emissionRate = 0;
    // Thirty seconds outlasts these tests, so no print expires while it is being counted.
    fx->startLifetime = FloatRange(30);
    fx->startSpeed = FloatRange(0);
    // World space keeps a print where it was made when the walker moves on, and lets the tests
    // compare particle positions with world positions.
    fx->simulationSpace = SimulationSpace::World;
    return Ref<ParticleEffect>(fx);
  }
  static AssetRef<AudioClip> Clip(const char* name) { return AssetRef<AudioClip>(Assets::Current().Get<AudioClip>(name)); }
  StepTrigger* Foot(GameObject& walker, const char* name, float x) {
    GameObject* go = GameObject::Create(name);
    // Parented before the StepTrigger is added, so the chain up to the manager exists when the
    // foot searches it.
    go->GetTransform()->SetParent(walker.GetTransform(), false);
    go->GetTransform()->SetLocalPosition({x, kUp, 0});
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.05f;
    auto* foot = go->AddComponent<StepTrigger>();
    foot->m_SoundType = SoundType::ThreeDimensionSound;
    return foot;
  }
  static void Surface(const char* name, int layer, Vec3 center) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->GetTransform()->SetPosition(center);
    // One unit thick and centred at y -0.5, so the top face lies at y 0, the level the foot
    // heights are measured from.
    go->AddComponent<BoxCollider>()->size = {3, 1, 3};
  }

  /// The walker over (x, z) of the world: ground at z 2, water at z 6, the rug at z 10.
  void MoveTo(float z) {
    // The feet ride along as children. Call this with them lifted, or the move itself makes a
    // contact on the new surface.
    manager->GetTransform()->SetPosition({1, 0, z});
    Frames(1);
  }
  // At 0.02 the sphere of radius 0.05 spans y -0.03 to 0.07 and so cuts the surface at 0. Lifted
  // to 0.3, its lowest point is at 0.25.
  static void Lower(StepTrigger* foot) { SetHeight(foot, 0.02f); }
  static void Lift(StepTrigger* foot) { SetHeight(foot, kUp); }
  static void SetHeight(StepTrigger* foot, float y) {
    // Changes the local height only. The walker stays at y 0, so this is the world height as well.
    Vec3 p = foot->GetTransform()->GetLocalPosition();
    p.y = y;
    foot->GetTransform()->SetLocalPosition(p);
  }
  /// One 0.02 s frame (one physics step).
  void Frame() { Frames(1); }
  // Tracks points at the template until the first accepted contact and at the walker's own copy
  // from then on. The template never emits, so the count starts at 0 either way.
  int Prints() const { return manager->Tracks ? manager->Tracks->ParticleCount() : 0; }
  int DustCount() const { return manager->Dust ? manager->Dust->ParticleCount() : 0; }
  int SplashCount() const { return manager->WaterSplash ? manager->WaterSplash->ParticleCount() : 0; }
  // An empty result means silence: no source, nothing playing, or no clip set.
  static std::string Playing(const StepTrigger* foot) {
    const AudioSource* audio = foot->StepAudio.Get();
    return audio && audio->IsPlaying() && audio->clip ? audio->clip->Path() : "";
  }
};

TEST_F(Steps, AStepOnGroundLeavesAFootprintDustAndASound) {
  // A turned foot on flat ground: the print lies flat, turned like the foot.
  left->GetTransform()->SetLocalRotation(math::Euler({0, 30, 0}));
  Lower(left);
  Frame();
  ASSERT_EQ(Prints(), 1);
  const Vec3 foot = left->GetTransform()->GetPosition();
  const Particle& print = manager->Tracks->Particles()[0];
  // The print lies under the foot's centre but just above the surface, not at the foot's own
  // height of 0.02.
  EXPECT_TRUE(Near(print.position, {foot.x, 0.0085f, foot.z}));
  // The particle stores Euler angles. Comparing turned axes avoids a false mismatch when different
  // angles describe the same rotation.
  const Quat printRotation = math::Euler(print.rotation);
  EXPECT_TRUE(Near(printRotation * -math::kForward, math::kUp, 1e-3f)) << "the foot's back onto the normal";
  // With the foot turned by 30 degrees this direction is about (0.5, 0, 0.87).
  EXPECT_TRUE(Near(printRotation * math::kUp, left->GetTransform()->Forward(), 1e-3f)) << "its top along the foot";

  EXPECT_EQ(DustCount(), 30);
  const Transform& dust = *manager->Dust->GetTransform();
  EXPECT_TRUE(Near(dust.GetPosition(), {foot.x, 0.0085f, foot.z}));
  // Turning +z by -90 degrees about x gives +y, and the print's +y runs along the foot, so the
  // dust ends up facing the way the foot points.
  EXPECT_TRUE(Near(dust.GetRotation() * math::kForward, (printRotation * math::Euler({-90, 0, 0})) * math::kForward, 1e-3f))
      << "the print's turn, then -90 degrees about its own x";
  EXPECT_EQ(SplashCount(), 0);

  const std::string heard = Playing(left);
  // Either of the manager's two clips will do, so the test does not depend on which one is picked.
  EXPECT_TRUE(heard == "StepA" || heard == "StepB") << heard;
  EXPECT_EQ(Playing(right), "");
  EXPECT_TRUE(left->HasTrack());
}

TEST_F(Steps, WhatAStepMakesDependsOnTheSurfaceAndOnActive) {
  struct Case {
    const char* name;
    float z;  ///< where the walker stands
    bool active;
    int prints, dust, splash;
    std::set<std::string> sounds;  ///< any of these, or none when empty
  };
  // The switched-off case comes first because it has to show that the copies are made even then.
  // After an active case they would exist already.
  const Case cases[] = {
      {"ground, steps off", 2, false, 0, 0, 0, {}},
      {"ground", 2, true, 1, 30, 0, {"StepA", "StepB"}},
      {"water", 6, true, 0, 0, 30, {"Splash"}},
      {"water, steps off", 6, false, 0, 0, 0, {}},
      {"neither", 10, true, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->EnableSteps(c.active);
    MoveTo(c.z);
    // Particles from earlier cases are still alive, so each case is judged by the difference from
    // these counts.
    const int prints = Prints(), dust = DustCount(), splash = SplashCount();
    Lower(left);
    Frame();
    EXPECT_TRUE(manager->waitrack) << "every accepted contact starts the wait";
    EXPECT_EQ(manager->Tracks->GetTransform()->GetParent(), manager->GetTransform())
        << "the copies are made whether or not effects are on";
    EXPECT_EQ(Prints() - prints, c.prints);
    EXPECT_EQ(DustCount() - dust, c.dust);
    EXPECT_EQ(SplashCount() - splash, c.splash);
    const std::string heard = Playing(left);
    if (c.sounds.empty())
      EXPECT_EQ(heard, "");
    else
      EXPECT_TRUE(c.sounds.count(heard)) << "heard '" << heard << "'";
    // A foot that stays down makes no new step, so it has to leave the surface before the next
    // case.
    Lift(left);
    // 15 frames are 0.3 s, longer than both the 0.2 s wait and the 0.1 s clips.
    Frames(15);  // the wait and the sound are over
  }
}

TEST_F(Steps, TheGlobalWaitSwallowsTheOtherFootAndStartsNoNewWait) {
  Lower(left);
  Frame();  // t = 0: a step, waiting until 0.2
  ASSERT_EQ(Prints(), 1);
  Frames(4);  // 0.08
  // Set down 0.1 s after the left foot, halfway through the wait. The wait belongs to the manager
  // and is shared, so it blocks this foot as well.
  Lower(right);
  Frame();  // 0.1: within the wait
  EXPECT_EQ(Prints(), 1);
  EXPECT_EQ(Playing(right), "");
  EXPECT_TRUE(right->HasTrack()) << "an ignored contact still counts as contact";
  Frames(5);  // 0.2: the first wait is over; a wait restarted at 0.1 would still run
  EXPECT_FALSE(manager->waitrack);

  // Lifted and set down again after the wait, each foot steps once more.
  Lift(left);
  Lift(right);
  // The frame lets physics notice that both feet have left; only then does HasTrack drop and a new
  // contact count as a step.
  Frame();
  EXPECT_FALSE(left->HasTrack());
  Lower(right);
  Frame();
  EXPECT_EQ(Prints(), 2);
  EXPECT_NE(Playing(right), "");
  // 0.22 s, just past the wait that the right foot's step began.
  Frames(11);
  Lower(left);
  Frame();
  EXPECT_EQ(Prints(), 3);
}

TEST_F(Steps, AFootStillInContactMakesNoStepButRestartsTheWait) {
  Lower(left);
  Frame();
  ASSERT_EQ(Prints(), 1);
  Frames(15);  // the wait is over, the foot still down
  ASSERT_FALSE(manager->waitrack);
  EXPECT_EQ(Prints(), 1) << "standing on a foot makes no new step";

  // A pebble rolls against the planted foot: a new contact of a foot in contact.
  GameObject* pebble = GameObject::Create("Pebble");
  // The centres are 0.06 apart and the radii add up to 0.08, so the pebble overlaps the foot at
  // once and does not have to roll.
  pebble->GetTransform()->SetPosition(left->GetTransform()->GetPosition() + Vec3(0, 0, 0.06f));
  pebble->AddComponent<SphereCollider>()->radius = 0.03f;
  Frame();
  EXPECT_EQ(Prints(), 1);
  EXPECT_EQ(DustCount(), 30) << "no second puff";
  EXPECT_TRUE(manager->waitrack) << "but the wait starts again";

  // The right foot is in the air until now, so only the wait restarted by the pebble can keep it
  // from printing.
  Lower(right);  // within that wait
  Frame();
  EXPECT_EQ(Prints(), 1);
}

TEST_F(Steps, EffectTemplatesAreCopiedOnceUnderTheCharacter) {
  const ParticleEffect* footprintTemplate = manager->Tracks.Get();
  // Taken before the first contact, as that contact adds the three copies.
  const int children = manager->GetTransform()->ChildCount();
  Lower(left);
  Frame();
  struct Copy {
    const char* name;
    ParticleEffect* effect;
    Vec3 localPosition, localScale;
  };
  // Footprint and dust take the manager's Scale of 2, while the splash keeps the 0.5 of its
  // template.
  const Copy copies[] = {{"footprint", manager->Tracks.Get(), {0, 0.1f, 0}, {2, 2, 2}},
                         {"dust", manager->Dust.Get(), {0, 0, 0}, {2, 2, 2}},
                         {"splash", manager->WaterSplash.Get(), {0, 0.2f, 0}, {0.5f, 0.5f, 0.5f}}};
  for (const Copy& c : copies) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.effect, nullptr);
    const Transform& t = *c.effect->GetTransform();
    EXPECT_EQ(t.GetParent(), manager->GetTransform());
    EXPECT_TRUE(c.effect->GetGameObject()->ActiveInHierarchy());
    EXPECT_TRUE(Near(t.GetLocalScale(), c.localScale));
    // The dust copy is moved to the contact point on a step, so its template position no longer
    // holds.
    if (c.effect != manager->Dust.Get()) {
      EXPECT_TRUE(Near(t.GetLocalPosition(), c.localPosition)) << "the template's local place";
    }
  }
  EXPECT_EQ(manager->GetTransform()->ChildCount(), children + 3);
  EXPECT_FALSE(footprintTemplate->GetGameObject()->ActiveInHierarchy()) << "the template stays as it was";
  // The print went to the copy, so the template has emitted nothing.
  EXPECT_EQ(footprintTemplate->ParticleCount(), 0);

  ParticleEffect* firstCopy = manager->Tracks.Get();
  // Lets the wait run out, otherwise the right foot's contact would be ignored and the count would
  // stay at 1.
  Frames(15);
  Lower(right);
  Frame();
  EXPECT_EQ(manager->Tracks.Get(), firstCopy);
  EXPECT_EQ(firstCopy->ParticleCount(), 2) << "both prints in the one copy";
  // A second step reuses the copies and adds no more children.
  EXPECT_EQ(manager->GetTransform()->ChildCount(), children + 3);
}

TEST_F(Steps, StepsComeBackAfterTheCharacterIsSwitchedOffMidWait) {
  Lower(left);
  Frame();
  ASSERT_TRUE(manager->waitrack);
  // Hiding the walker interrupts the wait. If waitrack then stayed set for good, later contacts
  // would be swallowed and the right foot below would leave no print.
  manager->GetGameObject()->SetActive(false);  // a cut-scene hides the character mid-wait
  Frames(20);
  manager->GetGameObject()->SetActive(true);
  Frames(15);  // the planted left foot's new contact starts a wait of its own: let it pass
  Lower(right);
  Frame();
  EXPECT_EQ(Prints(), 2);
}

TEST_F(Steps, AFootFindsTheNearestManagerAboveAndSetsUpItsSound) {
  struct Case {
    const char* name;
    SoundType sound;
    bool ownSource;      ///< the foot already has an audio source (volume 0.9)
    int managers;        ///< 0, 1 on the root, 2 on the root and the leg
    float blend, volume;
  };
  const Case cases[] = {
      {"3D, added source, manager two levels up", SoundType::ThreeDimensionSound, false, 1, 1, 0.35f},
      {"2D, own source, nearest of two managers", SoundType::TwoDimensionSound, true, 2, 0, 0.6f},
      {"no manager: the source keeps its volume", SoundType::TwoDimensionSound, true, 0, 0, 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* root = GameObject::Create("Root");
    GameObject* leg = GameObject::Create("Leg");
    leg->GetTransform()->SetParent(root->GetTransform(), false);
    StepsManager* nearest = nullptr;
    // Each assignment overwrites nearest, so with two managers it ends on the leg, the one closer
    // to the foot. The differing volumes of 0.35 and 0.6 show which manager was used.
    if (c.managers >= 1) (nearest = root->AddComponent<StepsManager>())->StepsVolume = 0.35f;
    if (c.managers >= 2) (nearest = leg->AddComponent<StepsManager>())->StepsVolume = 0.6f;
    GameObject* go = GameObject::Create("Foot");
    // Held inactive while parent, source and sound type are set, so the component's start-up sees
    // all of them when the object is switched on.
    go->SetActive(false);
    go->GetTransform()->SetParent(leg->GetTransform(), false);
    if (c.ownSource) go->AddComponent<AudioSource>()->volume = 0.9f;
    auto* foot = go->AddComponent<StepTrigger>();
    foot->m_SoundType = c.sound;
    go->SetActive(true);  // created as a scene would: fields first
    // With no manager above, both sides are null.
    EXPECT_EQ(foot->_StepsManager.Get(), nearest);
    ASSERT_TRUE(foot->StepAudio);
    EXPECT_EQ(foot->StepAudio.Get(), go->GetComponent<AudioSource>());
    // The foot must use a source that is already there and add one only when it is missing, so the
    // count is 1 in each case.
    EXPECT_EQ(go->GetComponents<AudioSource>().size(), 1u);
    // A blend of 1 is fully positional and 0 is flat stereo.
    EXPECT_FLOAT_EQ(foot->StepAudio->spatialBlend, c.blend);
    EXPECT_FLOAT_EQ(foot->StepAudio->volume, c.volume);
    if (!c.ownSource) {
      EXPECT_FALSE(foot->StepAudio->playOnAwake);
    }
  }
}

TEST_F(Steps, AFootWithoutAManagerDoesNothingAtContact) {
  GameObject* go = GameObject::Create("LoneFoot");
  // Right over the ground slab and low enough to touch it, so a contact does happen and only the
  // missing manager can explain the lack of a track.
  go->GetTransform()->SetPosition({1, 0.02f, 2});
  go->AddComponent<Rigidbody>()->isKinematic = true;
  auto* sphere = go->AddComponent<SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = 0.05f;
  auto* foot = go->AddComponent<StepTrigger>();
  Frames(2);
  EXPECT_FALSE(foot->HasTrack());
  // The walker's own feet are lifted, so a wait here could only have come from the lone foot.
  EXPECT_FALSE(manager->waitrack);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

// ---- Follow and orientation behaviours ----------------------------------------------------------------

TEST_F(PlayerTest, FollowHeadCopiesTheWorldPoseIntoItsLocalPose) {
  GameObject* head = GameObject::Create("Head");
  head->GetTransform()->SetPositionAndRotation({1, 1.6f, 2}, math::Euler({10, 40, 0}));
  GameObject* rig = GameObject::Create("Rig");
  // The offset rig separates local from world space: the head's z of 2, written as a local value,
  // becomes 2 - 3 = -1 in the world.
  rig->GetTransform()->SetPosition({0, 0, -3});
  GameObject* hat = GameObject::Create("Hat");
  hat->GetTransform()->SetParent(rig->GetTransform(), false);
  hat->AddComponent<FollowHead>()->ObjectToFollow = head->GetTransform();
  Frames(1);
  head->GetTransform()->SetPosition({2, 1.5f, 2});  // it follows on
  Frames(1);
  EXPECT_TRUE(Near(hat->GetTransform()->GetLocalPosition(), {2, 1.5f, 2}));
  EXPECT_TRUE(Near(hat->GetTransform()->GetPosition(), {2, 1.5f, -1})) << "read in the rig's space";
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_GT(std::abs(glm::dot(hat->GetTransform()->GetLocalRotation(), head->GetTransform()->GetRotation())), 1 - 1e-5f);
}

TEST_F(PlayerTest, ACharacterOnATurningCartKeepsItsWorldHeadingAndRidesAlong) {
  GameObject* cart = GameObject::Create("Cart");
  GameObject* rider = GameObject::Create("Rider");
  rider->GetTransform()->SetParent(cart->GetTransform(), false);
  rider->GetTransform()->SetLocalPosition({0, 0, 1});
  rider->GetTransform()->SetRotation(math::Euler({0, 20, 0}));
  auto* keeper = rider->AddComponent<CharcterCartRotation>();
  // One frame before the cart moves, so the rider's starting heading is the one it has to keep.
  Frames(1);
  // Nine turns of 10 degrees make a quarter turn, and nine moves of 0.5 along the world's x axis
  // make 4.5.
  for (int i = 0; i < 9; ++i) {
    cart->GetTransform()->Rotate({0, 10, 0});
    cart->GetTransform()->Translate({0.5f, 0, 0}, true);
    Frames(1);
  }
  EXPECT_TRUE(Near(rider->GetTransform()->Forward(), math::Euler({0, 20, 0}) * math::kForward, 1e-4f));
  EXPECT_TRUE(Near(keeper->pos, {0, 0, 1}));
  // The quarter turn swings the local offset (0, 0, 1) round to (1, 0, 0); added to the cart's 4.5
  // this gives x 5.5.
  EXPECT_TRUE(Near(rider->GetTransform()->GetPosition(), {4.5f + 1, 0, 0}, 1e-3f)) << "carried: a quarter turn and 4.5 m on";
}

TEST_F(PlayerTest, WorldToScreenPutsTheLabelOverItsObjectEvenBehindTheCamera) {
  GameObject* eye = GameObject::Create("Eye");
  // The label is given no camera, so the eye carries the main camera's tag for it to be found by.
  eye->SetTag(Camera::kMainCameraTag);
  eye->AddComponent<Camera>();
  GameObject* ball = GameObject::Create("Ball");
  GameObject* label = GameObject::Create("Label");
  label->AddComponent<WorldToScreen>()->ObjectToFollow = ball->GetTransform();
  const Vec2 centre = Screen::Size() * 0.5f;
  struct Case {
    Vec3 ball;
    float xSign, ySign;  ///< side of the screen centre
  };
  // The last ball is behind the camera. Dividing by a negative depth mirrors the point, so x 1
  // lands left of the centre, and the label still has to stay active there.
  const Case cases[] = {{{0, 0, 5}, 0, 0}, {{1, 0.5f, 5}, 1, 1}, {{-2, -1, 5}, -1, -1}, {{1, 0, -5}, -1, 0}};
  for (const Case& c : cases) {
    ball->GetTransform()->SetPosition(c.ball);
    Frames(1);
    const Vec3 p = label->GetTransform()->GetPosition();
    EXPECT_FLOAT_EQ(p.z, 0) << "depth dropped";
    // A sign of 0 wants the label within half a unit of the centre on that axis; otherwise it has
    // to be more than 10 units off on the given side.
    for (int axis = 0; axis < 2; ++axis) {
      const float sign = axis == 0 ? c.xSign : c.ySign;
      const float off = p[axis] - centre[axis];
      if (sign == 0)
        EXPECT_NEAR(off, 0, 0.5f) << c.ball.x << "," << c.ball.z << " axis " << axis;
      else
        EXPECT_GT(off * sign, 10) << c.ball.x << "," << c.ball.z << " axis " << axis;
    }
    EXPECT_TRUE(label->ActiveInHierarchy());
  }
}

// ---- Abilities -----------------------------------------------------------------------------------------

TEST_F(PlayerTest, AbilitiesLoadByClassInitialiseAndMove) {
  content.Write("player/abilities/Swim.json", R"({ "type": "Swiming" })");
  content.Write("player/abilities/Plain.json", R"({ "type": "CharacterAbility" })");
  auto swim = Assets::Current().Get<CharacterAbility>("Swim");
  auto plain = Assets::Current().Get<CharacterAbility>("Plain");
  ASSERT_TRUE(swim && plain);
  // The type field in the file decides which class is built, so the plain ability must not turn
  // out to be a Swiming.
  ASSERT_NE(dynamic_cast<Swiming*>(swim.get()), nullptr);
  EXPECT_EQ(dynamic_cast<Swiming*>(plain.get()), nullptr);

  Tavik::CharacterController* motor = Character();
  auto* animator = motor->GetGameObject()->GetComponent<Animator>();
  swim->Init(motor->GetTransform(), animator, motor);
  EXPECT_EQ(swim->m_Transform.Get(), motor->GetTransform());
  EXPECT_EQ(swim->m_Animator.Get(), animator);
  EXPECT_EQ(swim->m_Controller.Get(), motor);

  // Drops what loading and set-up wrote, so the lines read below come from Move alone.
  log.Clear();
  plain->Move();
  EXPECT_TRUE(InfoLines().empty());
  swim->Move();
  EXPECT_EQ(InfoLines(), std::vector<std::string>{"Swiming"});
}

TEST_F(PlayerTest, BadAbilityFilesAreRefusedWithWhatAndWhere) {
  // Each entry pairs a file's text with the parts its error has to contain: the file, the place in
  // it and the reason. A missing type must also name a class that would be valid. The cut-off JSON
  // has only to name the file.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {R"([1, 2])", {"Bad.json", "an object"}},
      {R"({ })", {"Bad.json", "/type", "Swiming"}},
      {R"({ "type": "Flying" })", {"Bad.json", "/type", "unknown ability 'Flying'"}},
      {R"({ "type": "Swiming", "speed": 2 })", {"Bad.json", "/speed", "unknown field 'speed'"}},
      {R"({ "type": )", {"Bad.json"}},
  };
  for (const auto& [text, said] : cases) {
    SCOPED_TRACE(text);
    content.Write("player/abilities/Bad.json", text);
    // Every case rewrites the same file, so the asset cache is emptied to make the next Get read
    // the new text.
    Assets::Current().Clear();
    log.Clear();
    EXPECT_EQ(Assets::Current().Get<CharacterAbility>("Bad"), nullptr);
    const std::string all = log.Texts().empty() ? "" : log.Texts().back();
    for (const std::string& part : said) EXPECT_NE(all.find(part), std::string::npos) << "should say " << part << ": " << all;
  }
}

// ---- The shipped player -----------------------------------------------------------------------------------

TEST_F(PlayerTest, TheShippedPlayerLeavesFootprintsAtAWalkingPace) {
  Content::SetRoot(OAK_CONTENT_DIR);
  ASSERT_TRUE(LayerTable::ReloadProject());
  ASSERT_NE(Load("PlayerSample"), nullptr) << (log.Texts().empty() ? "" : log.Texts().back());
  GameObject* player = GameObject::FindWithTag("Player");
  auto* manager = player->GetComponent<StepsManager>();
  ASSERT_NE(manager, nullptr);
  const std::vector<StepTrigger*> feet = player->GetComponentsInChildren<StepTrigger>();
  ASSERT_EQ(feet.size(), 2u);
  for (StepTrigger* foot : feet) EXPECT_EQ(foot->_StepsManager.Get(), manager);

  constexpr double kFrame = 1.0 / 60;
  auto run = [&](double seconds, const std::function<void(int)>& eachFrame) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
      rt->Frame(kFrame);
      eachFrame(i);
    }
  };
  int sounds = 0;
  std::vector<bool> wasPlaying(feet.size(), false);
  auto countSounds = [&](int) {
    for (std::size_t f = 0; f < feet.size(); ++f) {
      const bool playing = feet[f]->StepAudio && feet[f]->StepAudio->IsPlaying();
      // Counts a sound only when it starts, so one that plays over several frames adds 1.
      if (playing && !wasPlaying[f]) ++sounds;
      wasPlaying[f] = playing;
    }
  };
  // The player may touch down and step while the scene settles; those steps are left out by taking
  // the print count and resetting sounds afterwards.
  run(1.5, countSounds);  // settle
  const int settledPrints = manager->Tracks ? manager->Tracks->ParticleCount() : 0;
  sounds = 0;
  run(2, countSounds);
  EXPECT_EQ(manager->Tracks ? manager->Tracks->ParticleCount() : 0, settledPrints) << "standing makes no steps";
  EXPECT_EQ(sounds, 0);

  Input::SetAxis("Vertical", 1);
  // The first second of walking is also left out, so what is measured is a steady pace.
  run(1, countSounds);  // get going
  std::set<std::size_t> stepping;
  std::vector<int> stepFrames;
  int last = manager->Tracks ? manager->Tracks->ParticleCount() : 0;
  sounds = 0;
  run(4, [&](int frame) {
    countSounds(frame);
    const int now = manager->Tracks->ParticleCount();
    // Compares with the frame before rather than with a starting total, which would go wrong as
    // old prints disappear.
    const bool printed = now > last;  // prints of the first landing fade out meanwhile
    last = now;
    if (!printed) return;
    stepFrames.push_back(frame);
    // The newest particle is taken from the end of the list, then matched to a foot within 5 cm on
    // the ground plane, with height ignored.
    const Vec3 print = manager->Tracks->Particles().back().position;
    for (std::size_t f = 0; f < feet.size(); ++f) {
      const Vec3 foot = feet[f]->GetTransform()->GetPosition();
      if (math::Distance(Vec3(print.x, 0, print.z), Vec3(foot.x, 0, foot.z)) < 0.05f) stepping.insert(f);
    }
  });
  Input::SetAxis("Vertical", 0);
  EXPECT_EQ(stepping.size(), 2u) << "both feet leave prints";
  EXPECT_GE(stepFrames.size(), 4u) << "a walk of 4 s";
  EXPECT_LE(stepFrames.size(), 16u) << "not every frame";
  // 12 frames at 60 a second are the 0.2 s of the shared wait, so no two steps can come closer
  // together, whichever foot makes them.
  for (std::size_t i = 1; i < stepFrames.size(); ++i) EXPECT_GE(stepFrames[i] - stepFrames[i - 1], 12) << "0.2 s apart at least";
  EXPECT_EQ(sounds, static_cast<int>(stepFrames.size())) << "a sound with each print";
  for (StepTrigger* foot : feet)
    if (foot->StepAudio->clip) {
      EXPECT_NE(foot->StepAudio->clip->Path().find("Step"), std::string::npos);
    }
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

}  // namespace
}  // namespace playertest
