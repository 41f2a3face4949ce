// The frame: its initialisation list at start, the per-frame and fixed-step lists with their order,
// duplicate and change-during-dispatch rules, and its own operations.

#include "tests/game/frame/FrameTestSupport.h"

#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "game/frame/GameManager.h"
#include "game/frame/IFixedUpdateOptimizer.h"
#include "game/frame/IUpdateOptimizer.h"

using namespace gametest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Tavik::GameManager;

namespace {

/// Ticks on the frame's list while enabled, the way the framework components do.
class Ticker : public engine::Behaviour, public Tavik::IUpdateOptimizer {
 public:
  std::function<void(Ticker&)> onTick;
  void OnEnable() override { AddUpdate(); }
  void OnDisable() override { RemoveUpdate(); }
  void TickUpdate() override {
    Mark(GetName());
    if (onTick) onTick(*this);
  }
};

/// Registers without ever unregistering (a careless component).
class Careless : public engine::Behaviour, public Tavik::IUpdateOptimizer {
 public:
  void Awake() override { AddUpdate(); }
  void TickUpdate() override { Mark(GetName()); }
};

class FixedTicker : public engine::Behaviour, public Tavik::IFixedUpdateOptimizer {
 public:
  void OnEnable() override { AddFixedUpdate(); }
  void OnDisable() override { RemoveFixedUpdate(); }
  void FixedTickUpdate() override { Mark(GetName() + " fixed " + std::to_string(engine::Time::DeltaTime())); }
};

/// Puts its Init on the frame's initialisation list at creation.
class Initee : public engine::Behaviour {
 public:
  void Awake() override {
    if (GameManager* gm = GameManager::Instance()) gm->m_InitAllBehavior.Add(*this, &Initee::Init);
  }
  void Init() { Mark(GetName() + ".Init"); }
};

class Frame : public GameTest {
 protected:
  GameManager* MakeFrame() {
    engine::GameObject* player = engine::GameObject::Create("Player");
    player->SetTag("Player");
    frameObject = engine::GameObject::Create("Frame");
    GameManager* gm = frameObject->AddComponent<GameManager>();
    gm->Player = player->AddComponent<engine::Animator>();
    return gm;
  }
  template <class T = Ticker>
  T* Make(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<T>();
  }
  engine::GameObject* frameObject = nullptr;
};

TEST_F(Frame, TicksRunInRegistrationOrderAndADuplicateRunsTwice) {
  GameManager* gm = MakeFrame();
  Ticker* a = Make("A");
  Make("B");
  a->AddUpdate();  // (A, TickUpdate) now stands twice
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("A", "B", "A", "A", "B", "A"));

  // Removal takes out the most recent occurrence: A stays in front of B.
  a->RemoveUpdate();
  rt->Frame(0.02);
  EXPECT_THAT(Take(), ElementsAre("A", "B"));
  EXPECT_EQ(gm->m_TickUpdate.Size(), 2);
}

TEST_F(Frame, EnableDisableEnableStandsOnceAndTicksOncePerFrame) {
  MakeFrame();
  Ticker* a = Make("A");
  a->SetEnabled(false);
  rt->Frame(0.02);
  EXPECT_THAT(Take(), IsEmpty());
  a->SetEnabled(true);
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("A", "A"));
}

TEST_F(Frame, ChangesDuringADispatchTakeEffectFromTheNextOne) {
  MakeFrame();
  Ticker* a = Make("A");
  Ticker* b = Make("B");
  Make("C");
  Ticker* late = nullptr;
  a->onTick = [&](Ticker& self) {
    self.RemoveUpdate();  // a tick that removes itself
    b->RemoveUpdate();    // and one that stands after it
    late = Make("Late");  // registers while the list is walked
    self.onTick = {};
  };
  rt->Frame(0.02);
  EXPECT_THAT(Take(), ElementsAre("A", "B", "C"));
  rt->Frame(0.02);
  EXPECT_THAT(Take(), ElementsAre("C", "Late"));
  ASSERT_NE(late, nullptr);
}

TEST_F(Frame, AComponentThatDiesWithoutUnregisteringIsNeverCalledAgain) {
  MakeFrame();
  auto* careless = Make<Careless>("Careless");
  Make("B");
  rt->Frame(0.02);
  EXPECT_THAT(Take(), ElementsAre("Careless", "B"));
  engine::Destroy(careless->GetGameObject());
  Frames(2);  // the destruction pass ends the first frame; the list still holds the pair after it
  EXPECT_THAT(Take(), ElementsAre("Careless", "B", "B"));
}

TEST_F(Frame, UnregisteringWithoutAFrameDoesNothing) {
  Ticker* a = Make("A");  // no frame: AddUpdate found nothing to join
  a->SetEnabled(false);
  rt->Frame(0.02);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(Frame, FixedTicksRunOncePerPhysicsStepWithTheFixedStepAsDeltaTime) {
  MakeFrame();
  Make<FixedTicker>("F");
  rt->Frame(0.05);  // two steps of 0.02 s; 0.01 s carried over
  rt->Frame(0.01);  // one more
  rt->Frame(0.0);   // none
  EXPECT_THAT(Take(), ElementsAre("F fixed 0.020000", "F fixed 0.020000", "F fixed 0.020000"));
}

TEST_F(Frame, InitialisationListRunsOnceAtStartInRegistrationOrder) {
  engine::reflect::Registry::Global().Component<Initee>("gametest::Initee");
  // B is created before the frame: its Awake finds the frame by searching the scene.
  content.Write("scenes/Level.json", R"({ "objects": [
    { "id": "player", "name": "Player", "tag": "Player", "components": [ { "type": "engine::Animator" } ] },
    { "id": "b", "name": "B", "components": [ { "type": "gametest::Initee" } ] },
    { "id": "frame", "name": "Frame", "components": [ { "type": "Tavik::GameManager", "Player": "#player" } ] },
    { "id": "a", "name": "A", "components": [ { "type": "gametest::Initee" } ] } ] })");
  ASSERT_NE(Load("Level"), nullptr);
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->GetName(), "Frame");
  EXPECT_THAT(Take(), IsEmpty());

  rt->Frame(0.02);
  EXPECT_THAT(Take(), ElementsAre("B.Init", "A.Init"));
  EXPECT_EQ(engine::Time::TargetFrameRate(), 60);

  // Registered after the frame started: on the list, but never initialised.
  engine::GameObject::Create("Later")->AddComponent<Initee>();
  Frames(3);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(gm->m_InitAllBehavior.Size(), 3);
}

TEST_F(Frame, StartMutesTheMenuMusicWhenThereIsOne) {
  engine::GameObject* music = engine::GameObject::Create("Music");
  music->SetTag("BGM");
  auto* source = music->AddComponent<engine::AudioSource>();
  MakeFrame();
  rt->Frame(0.02);
  EXPECT_TRUE(source->mute);
}

TEST_F(Frame, StartWithoutMusicOrPlayerCompletesAndNamesTheMissingPlayer) {
  engine::GameObject::Create("Frame")->AddComponent<GameManager>();
  engine::GameObject::Create("I")->AddComponent<Initee>();
  rt->Frame(0.02);
  EXPECT_THAT(Take(), ElementsAre("I.Init"));
  EXPECT_TRUE(log.Contains("GameManager 'Frame': Player is not set"));
}

TEST_F(Frame, SetPlayerPositionCopiesPoseAndSkipsAMissingTarget) {
  GameManager* gm = MakeFrame();
  engine::Transform* spot = engine::GameObject::Create("Spot")->GetTransform();
  spot->SetPositionAndRotation({3, 0, -2}, engine::math::Euler({0, 90, 0}));
  gm->SetPlayerPosition(spot);
  engine::Transform* player = gm->PlayerObject()->GetTransform();
  EXPECT_EQ(player->GetPosition(), engine::Vec3(3, 0, -2));
  EXPECT_LT(engine::math::Angle(player->GetRotation(), spot->GetRotation()), 0.01f);
  gm->SetPlayerPosition(nullptr);
  EXPECT_EQ(player->GetPosition(), engine::Vec3(3, 0, -2));
}

TEST_F(Frame, LoggingOperationsWriteTheirTextOnly) {
  GameManager* gm = MakeFrame();
  gm->ShowAdds();
  gm->RewardedAds();
  gm->GoogleAnalytic("Level 3 Activity Start");
  EXPECT_THAT(InfoLines(), ElementsAre("ShowingAdd", "ShowingRewardedVideo", "Level 3 Activity Start"));
}

TEST_F(Frame, TimeScaleAndResetGameChangeTheClockAndEraseEveryStoredKey) {
  GameManager* gm = MakeFrame();
  for (const char* key : {"Activity", "UnlockLevel", "Cash", "Character", "NewGame", "Tutorial_Hoops"})
    engine::Prefs::SetInt(key, 4);
  gm->TimeScale(0.5f);
  EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
  gm->ResetGame();
  EXPECT_TRUE(engine::Prefs::Entries().empty());
}

}  // namespace
