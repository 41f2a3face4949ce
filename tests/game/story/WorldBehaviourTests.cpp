// The small world behaviours: the warning zone, self-destruction, the controls reset at a level's
// start, the named effects of animation events (sounds, chance, particles on the ground) and their
// forwarding from a parent.

#include "tests/game/story/StoryTestSupport.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/frame/UIManager.h"
#include "game/story/ActiveCOntoler.h"
#include "game/story/AnimationEventSound.h"
#include "game/story/AnimationEventSoundMultiple.h"
#include "game/story/DestroyObject.h"
#include "game/story/warningSign.h"

namespace {

using namespace storytest;

using WorldBehaviours = StoryTest;

// The sign follows single events and keeps no count of the bodies inside, so the first warning to
// leave switches it off.
TEST_F(WorldBehaviours, TheWarningSignGoesOffWhenAnyWarningLeavesEvenWithAnotherStillInside) {
  GameObject* zone = GameObject::Create("Zone");
  zone->AddComponent<BoxCollider>()->isTrigger = true;
  GameObject* sign = GameObject::Create("Sign");
  // Hidden beforehand, so that finding it active later can only be the zone's doing.
  sign->SetActive(false);
  zone->AddComponent<warningSign>()->Warning = sign;
  // Makes a small kinematic body, which gravity does not pull away from where it is placed.
  auto body = [](const char* name, const char* tag, Vec3 at) {
    GameObject* go = GameObject::Create(name);
    go->SetTag(tag);
    go->GetTransform()->SetPosition(at);
    go->AddComponent<Rigidbody>()->isKinematic = true;
    go->AddComponent<SphereCollider>()->radius = 0.2f;
    return go;
  };
  GameObject* passer = body("Passer", "Untagged", {0, 0, 0});
  Frames(2);
  EXPECT_FALSE(sign->ActiveSelf()) << "only \"Warning\" objects count";
  GameObject* first = body("First", "Warning", {0, 0, 0});
  // Stays in the zone to the end of the test, which is what makes the last expectation meaningful.
  body("Second", "Warning", {0.1f, 0, 0});
  Frames(2);
  EXPECT_TRUE(sign->ActiveSelf());
  first->GetTransform()->SetPosition({5, 0, 0});
  passer->GetTransform()->SetPosition({5, 0, 0});
  Frames(2);
  EXPECT_FALSE(sign->ActiveSelf());
}

TEST_F(WorldBehaviours, ADestroyObjectWithNoDelayRemovesItsObjectOnTheFrameAfterStart) {
  // The reference turns false once the object is destroyed, where a plain pointer would dangle.
  Ref<GameObject> doomed = GameObject::Create("Doomed");
  doomed->AddComponent<DestroyObject>();
  Frames(1);  // its start
  EXPECT_TRUE(doomed);
  Frames(1);
  EXPECT_FALSE(doomed);
}

// Fills the interface's control list and a parallel list of plain pointers in the same order, so
// an index means the same control in both.
struct ControlsReset : WorldBehaviours {
  Tavik::UIManager* ui = GameObject::Create("UI")->AddComponent<Tavik::UIManager>();
  std::vector<GameObject*> controls;
  // The test framework builds the fixture without arguments, so the tests get five controls.
  explicit ControlsReset(int count = 5) {
    for (int i = 0; i < count; ++i) {
      controls.push_back(GameObject::Create("Control" + std::to_string(i)));
      ui->ControlerButton.emplace_back(controls.back());
    }
  }
  // Reads the state through the kept pointers, since hidden objects cannot be found by name.
  std::vector<bool> Shown() const {
    std::vector<bool> out;
    for (GameObject* c : controls) out.push_back(c->ActiveSelf());
    return out;
  }
};

TEST_F(ControlsReset, AllControlsGoOffAtStartAndHalfASecondLaterOnlyTheFourthComesBack) {
  GameObject::Create("Level")->AddComponent<ActiveCOntoler>();
  Frames(1);
  EXPECT_EQ(Shown(), std::vector<bool>(5, false));
  // After 24 frames the half second is not yet over, and two frames later it is, so the check
  // brackets the delay with a frame of about 0.02 s.
  Frames(24);
  EXPECT_EQ(Shown(), std::vector<bool>(5, false));
  Frames(2);
  // The fourth control has index 3, so the list needs at least four entries for anything to come
  // back.
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true, false}));

  // A list too short for the fourth: all stay off, and the data is named as the fault.
  for (GameObject* c : controls) c->SetActive(true);
  ui->ControlerButton.resize(3);
  // Cut to the same length as the interface's list, so that Shown() reports only controls the new
  // reset can reach.
  controls.resize(3);
  GameObject::Create("Level")->AddComponent<ActiveCOntoler>();
  // Thirty frames cover both the start and the half second after it, when the absent entry is
  // asked for.
  Frames(30);
  EXPECT_EQ(Shown(), std::vector<bool>(3, false));
  EXPECT_TRUE(log.Contains("ActiveCOntoler: UIManager.ControlerButton has no entry 3"));
}

// Gives a character an audio source and an effect player, and measures sounds by the number of
// voices on that source.
struct Effects : WorldBehaviours {
  GameObject* character = GameObject::Create("Character");
  AudioSource* audio = character->AddComponent<AudioSource>();
  AnimationEventSound* sounds = character->AddComponent<AnimationEventSound>();

  Effects() {
    // The source must not start a voice by itself, or the counts would include it.
    audio->playOnAwake = false;
    // The clips have to exist as files before Clip() asks for them by name. They last 0.05 s,
    // short enough to end between two measurements.
    for (const char* name : {"Thud", "Tap", "Rustle"})
      content.Write(std::string("sounds/") + name + ".json",
                    R"({ "waveform": "noise", "frequency": 900, "duration": 0.05, "volume": 0.5 })");
  }
  static AssetRef<AudioClip> Clip(const char* name) { return AssetRef<AudioClip>(Assets::Current().Get<AudioClip>(name)); }
  // Adding another entry may move the earlier ones, so finish with the returned reference before
  // the next call.
  AnimationSoundClip& Entry(const char* name) {
    sounds->Sounds.emplace_back();
    sounds->Sounds.back().SoundName = name;
    return sounds->Sounds.back();
  }
  /// One-shots that one event starts.
  int Plays(const std::string& event) {
    Frames(10);  // what played before has ended
    // Only the difference is returned, and it is read without running a frame, so it counts just
    // the voices that PlaySound starts during the call.
    const int before = AudioSystem::Current().VoiceCount(*audio);
    sounds->PlaySound(event);
    return AudioSystem::Current().VoiceCount(*audio) - before;
  }
};

TEST_F(Effects, EveryEntryOfTheEventsNamePlaysAndAnOnlyByChanceEntrySometimesDoesNot) {
  Entry("Step").Sound = Clip("Thud");
  AnimationSoundClip& second = Entry("Step");
  // One clip of Sounds is chosen, while SoundsAllAtOnce plays both of its clips. With the single
  // sound of the first "Step" entry that makes 1 + 1 + 2 = 4.
  second.Sounds = {Clip("Tap"), Clip("Thud")};
  second.SoundsAllAtOnce = {Clip("Tap"), Clip("Rustle")};
  int after = 0;
  second.AnyEvent.AddListener([&] { ++after; });
  Entry("Rustle").RandomSounds = {Clip("Rustle")};
  Frames(1);
  EXPECT_EQ(Plays("Step"), 4);  // one, one of the list, and both at once
  EXPECT_EQ(after, 1);
  EXPECT_EQ(Plays("Nothing"), 0);

  // The fixed seed makes the sequence of chances repeatable. The wide bounds, 16 to 49 of 60, only
  // rule out an entry that plays nearly always or hardly ever.
  Random::InitState(3);
  int played = 0;
  for (int i = 0; i < 60; ++i) played += Plays("Rustle");
  EXPECT_GT(played, 15);
  EXPECT_LT(played, 50);
}

TEST_F(Effects, AParentForwardsItsEventsToTheFirstEffectPlayerBelowIt) {
  Entry("Step").Sound = Clip("Thud");
  GameObject* rig = GameObject::Create("Rig");
  // Attached before the first frame, so that the forwarder finds the effect player below it when
  // it starts.
  character->GetTransform()->SetParent(rig->GetTransform());
  auto* forward = rig->AddComponent<AnimationEventSoundMultiple>();
  Frames(1);
  EXPECT_EQ(forward->Recivier.Get(), sounds);
  // PlaySound has to search again and still reach the same player, so one voice must start.
  forward->Recivier = nullptr;  // gone at call time: looked up again
  Frames(10);
  const int before = AudioSystem::Current().VoiceCount(*audio);
  forward->PlaySound("Step");
  EXPECT_EQ(AudioSystem::Current().VoiceCount(*audio) - before, 1);
}

// One placement case, with the expected position given in world space.
struct Placement {
  const char* name;
  bool grounded;
  int groundLayer;
  Vec3 expected;
};

class ParticlePlacement : public Effects, public ::testing::WithParamInterface<Placement> {};

TEST_P(ParticlePlacement, TheEffectPlaysAtItsPointOrOnTheDefaultGroundBelowAndStaysInTheWorld) {
  GameObject* ground = GameObject::Create("Ground");
  ground->SetLayer(GetParam().groundLayer);
  // The box is 1 high and centred at -0.5, so its upper face lies at height 0.
  ground->GetTransform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {20, 1, 20};
  GameObject* point = GameObject::Create("Foot");
  // Two units above the ground and turned by 90 degrees, so the point's forward axis runs along
  // world x.
  point->GetTransform()->SetPositionAndRotation({1, 2, 0}, math::Euler({0, 90, 0}));
  GameObject* holder = GameObject::Create("Holder");
  // Away from the origin, so a position applied relative to this parent would end up 4 units off
  // in x.
  holder->GetTransform()->SetPosition({-4, 0, 0});
  GameObject* dust = GameObject::Create("Dust");
  dust->GetTransform()->SetParent(holder->GetTransform(), false);
  auto* effect = dust->AddComponent<ParticleEffect>();
  // Must not play on its own, so that IsPlaying() proves the event started it.
  effect->playOnAwake = false;
  AnimationSoundClip& entry = Entry("Land");
  entry.ParticleToPlay = effect;
  entry.ParticlePosition = point->GetTransform();
  entry.StayGrounded = GetParam().grounded;
  // Set in each case, but it counts only when ground is found. There the point at x 1 drops to
  // height 0 and the turned offset adds 0.5 in x, giving (1.5, 0, 0). Without a hit the effect
  // stays at (1, 2, 0).
  entry.GroundedOffset = {0, 0, 0.5f};
  Frames(2);
  sounds->PlaySound("Land");
  EXPECT_TRUE(effect->IsPlaying());
  EXPECT_EQ(dust->GetTransform()->GetParent(), nullptr);
  EXPECT_TRUE(playertest::Near(dust->GetTransform()->GetPosition(), GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticlePlacement,
    ::testing::Values(Placement{"AtThePoint", false, 0, {1, 2, 0}},
                      // the offset in the point's axes: turned a quarter to the right
                      Placement{"OnTheGround", true, 0, {1.5f, 0, 0}},
                      Placement{"NoDefaultGroundBelow", true, 4, {1, 2, 0}}),
    [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

}  // namespace
