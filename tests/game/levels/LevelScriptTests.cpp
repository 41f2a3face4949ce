// The level scripts: the controls each one hides at start, the fight level's and the quiz level's
// interface switches, the knockout counter that ends a fight, the sneaking level's end zone, the rig
// switch of the dragging level, the hidden player and the carried girl.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputRig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Assets.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/frame/ActivityManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/UIManager.h"
#include "game/levels/KnockoutCounter.h"
#include "game/levels/Leve1End.h"
#include "game/levels/Level2andler.h"
#include "game/levels/Level5Handler.h"
#include "game/levels/level3controler.h"
#include "game/levels/level6Handler.h"
#include "game/levels/level8handler.h"
#include "game/minigames/SneakIn.h"
#include "game/player/ControllerInputManager.h"
#include "tests/game/frame/LevelScenes.h"

namespace {

using engine::GameObject;

struct FightInterface : gametest::GameTest {
  Tavik::UIManager* ui = nullptr;
  std::vector<GameObject*> buttons;
  GameObject* health = nullptr;
  engine::CanvasGroup* controls = nullptr;

  FightInterface() {
    ui = GameObject::Create("UI")->AddComponent<Tavik::UIManager>();
    for (const char* name : {"Stick", "Jump", "Attack", "Run"}) {
      buttons.push_back(GameObject::Create(name));
      ui->ControlerButton.emplace_back(buttons.back());
    }
    health = GameObject::Create("PlayerHealth");
    health->SetActive(false);
    ui->PLayerHealth = health;
    controls = GameObject::Create("Controls")->AddComponent<engine::CanvasGroup>();
    controls->blocksRaycasts = false;
    ui->ControlsGroup = controls;
    Frames(1);
  }
};

TEST_F(FightInterface, StartHidesOnlyTheFourthControlAndTheOperationsSwitchTheDisplay) {
  auto* script = GameObject::Create("Level")->AddComponent<Level2andler>();
  Frames(1);
  EXPECT_TRUE(buttons[0]->ActiveSelf());
  EXPECT_TRUE(buttons[1]->ActiveSelf());
  EXPECT_TRUE(buttons[2]->ActiveSelf());
  EXPECT_FALSE(buttons[3]->ActiveSelf());

  script->PlayerImage();
  EXPECT_TRUE(health->ActiveSelf());
  script->PlayerHealthImageOff();
  EXPECT_FALSE(health->ActiveSelf());
  script->ControlRaycast();
  EXPECT_TRUE(controls->blocksRaycasts);
}

TEST_F(FightInterface, AShortControlListIsReportedAndNothingElseChanges) {
  ui->ControlerButton.resize(3);
  GameObject::Create("Level")->AddComponent<Level2andler>();
  Frames(1);
  EXPECT_TRUE(log.Contains("Level2andler: UIManager.ControlerButton has no entry 3"));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(buttons[i]->ActiveSelf()) << i;
}

TEST_F(FightInterface, TheTapOnlyLevelHidesEveryControlAndCanGiveTouchesBack) {
  auto* script = GameObject::Create("Level")->AddComponent<level6Handler>();
  Frames(1);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(buttons[i]->ActiveSelf()) << i;
  script->EnableRaycast();
  EXPECT_TRUE(controls->blocksRaycasts);
}

// What each level's script hides of UIManager.ControlerButton at start.
TEST_F(FightInterface, EachScriptHidesItsControlsAtStart) {
  struct Case {
    const char* script;
    std::function<void(GameObject*)> add;
    const char* shown;  ///< per control: '1' still shown, '0' hidden
  };
  const Case cases[] = {
      {"Leve1End", [](GameObject* go) { go->AddComponent<Leve1End>(); }, "1111"},
      {"Level2andler", [](GameObject* go) { go->AddComponent<Level2andler>(); }, "1110"},
      {"level3controler", [](GameObject* go) { go->AddComponent<level3controler>(); }, "1111"},
      {"Level5Handler", [](GameObject* go) { go->AddComponent<Level5Handler>(); }, "1110"},
      {"level6Handler", [](GameObject* go) { go->AddComponent<level6Handler>(); }, "0000"},
      {"level8handler", [](GameObject* go) { go->AddComponent<level8handler>(); }, "1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    for (GameObject* button : buttons) button->SetActive(true);
    GameObject* level = GameObject::Create("Level");
    c.add(level);
    Frames(1);
    std::string shown;
    for (GameObject* button : buttons) shown += button->ActiveSelf() ? '1' : '0';
    EXPECT_EQ(shown, c.shown);
    rt->DestroyImmediate(level);
  }
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(FightInterface, TheRigSwitchSilencesTheTouchControlsAndLeavesTheControlFlagAlone) {
  GameObject* rigObject = GameObject::Create("Rig");
  auto* rig = rigObject->AddComponent<engine::InputRig>();
  GameObject* stick = GameObject::Create("Stick");
  stick->GetTransform()->SetParent(rigObject->GetTransform(), false);
  ui->InputRig = rig;
  auto* input = GameObject::Create("Player")->AddComponent<Tavik::ControllerInputManager>();
  GameObject::Create("Frame")->AddComponent<Tavik::GameManager>()->Controller = input;
  Frames(1);
  ASSERT_TRUE(engine::InputRig::Allows(*stick));
  GameObject::Create("Level")->AddComponent<level3controler>()->InputRigOff();
  EXPECT_FALSE(rig->IsEnabled());
  EXPECT_FALSE(engine::InputRig::Allows(*stick));
  EXPECT_TRUE(input->CanControl);
}

TEST_F(FightInterface, TheHiddenPlayerLevelTakesThePlayerOutOfTheScene) {
  GameObject* player = GameObject::Create("Player");
  GameObject::Create("Frame")->AddComponent<Tavik::GameManager>()->Player = player->AddComponent<engine::Animator>();
  auto* script = GameObject::Create("Level")->AddComponent<Level5Handler>();
  Frames(1);
  EXPECT_TRUE(player->ActiveSelf());
  script->PlayerSetActiveFalse();
  EXPECT_FALSE(player->ActiveSelf());
}

TEST_F(FightInterface, ThePlayerPicksTheGirlUpAndCarriesHerAtTheAnchor) {
  content.Write("anim/clips/Still.json", R"({ "length": 1, "loop": true })");
  content.Write("anim/controllers/Carry.json", R"({
    "parameters": [ { "name": "GirlPick", "type": "bool" }, { "name": "Holding", "type": "bool" } ],
    "layers": [ { "name": "Base", "default": "Still", "states": [ { "name": "Still", "clip": "anim:Still" } ] } ] })");
  const auto controller = engine::Assets::Current().Get<engine::AnimatorController>("Carry");
  GameObject* player = GameObject::Create("Player");
  auto* playerAnimator = player->AddComponent<engine::Animator>();
  playerAnimator->SetController(controller);
  GameObject::Create("Frame")->AddComponent<Tavik::GameManager>()->Player = playerAnimator;
  GameObject* anchor = GameObject::Create("GirlPos");
  anchor->GetTransform()->SetPositionAndRotation({1, 1.2f, 2}, engine::math::Euler({0, 45, 0}));
  ui->GirlPos = anchor->GetTransform();
  GameObject* girl = GameObject::Create("Girl");
  girl->GetTransform()->SetPosition({-3, 0, 4});
  auto* girlAnimator = girl->AddComponent<engine::Animator>();
  girlAnimator->SetController(controller);

  auto* script = GameObject::Create("Level")->AddComponent<level8handler>();
  script->Girl = girl->GetTransform();
  script->GirlAnim = girlAnimator;
  Frames(1);
  script->GriPickup();
  EXPECT_TRUE(playerAnimator->GetBool("GirlPick"));
  EXPECT_TRUE(girlAnimator->GetBool("Holding"));
  EXPECT_FALSE(playerAnimator->GetBool("Holding"));

  script->GrilToBoyHand();
  EXPECT_EQ(girl->GetTransform()->GetParent(), anchor->GetTransform());
  EXPECT_LT(engine::math::Distance(girl->GetTransform()->GetPosition(), {1, 1.2f, 2}), 1e-5f);
  EXPECT_LT(engine::math::Angle(girl->GetTransform()->GetRotation(), anchor->GetTransform()->GetRotation()), 0.01f);
  anchor->GetTransform()->SetPosition({5, 1.2f, 2});
  EXPECT_LT(engine::math::Distance(girl->GetTransform()->GetPosition(), {5, 1.2f, 2}), 1e-5f) << "carried along";
}

TEST_F(FightInterface, TheCounterFiresOnceWhenTheRequiredNumberIsDown) {
  auto* counter = GameObject::Create("Knockouts")->AddComponent<KnockoutCounter>();
  counter->Required = 2;
  int fired = 0;
  counter->OnAllDown.AddListener([&] { ++fired; });
  counter->Down();
  EXPECT_EQ(fired, 0);
  counter->Down();
  EXPECT_EQ(fired, 1);
  counter->Down();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(counter->Count, 3);
}

// The sneaking level's end zone at the pupil's desk: the level of the level 0 activity "Exam", its
// meter, a body that walks in and out, and the zone.
constexpr const char* kEndZoneScene = R"({ "objects": [
  { "id": "ui", "name": "UI", "components": [ { "type": "Tavik::UIManager", "InitFromGameManager": false,
      "ControlerButton": ["#b0", "#b1", "#b2", "#b3"], "MissionCompletePanel": "#complete" } ],
    "children": [ { "id": "b0", "name": "B0" }, { "id": "b1", "name": "B1" }, { "id": "b2", "name": "B2" },
                  { "id": "b3", "name": "B3" }, { "id": "complete", "name": "Complete", "active": false } ] },
  { "id": "env", "name": "Env", "components": [ { "type": "Tavik::ActivityManager", "Activity": [ { "LevelIndex": 0, "m_Activity": "#exam" } ] } ],
    "children": [ { "id": "exam", "name": "Exam", "components": [ { "type": "Tavik::Activity" } ] } ] },
  { "id": "meter", "name": "Meter", "components": [ { "type": "engine::Image", "imageType": "Filled", "fillAmount": 0 } ] },
  { "id": "pupil", "name": "Pupil", "components": [ { "type": "SneakIn", "CheatingImage": "#meter:engine::Image" } ] },
  { "id": "walker", "name": "Walker", "transform": { "position": [5, 0, 0] }, "components": [
      { "type": "engine::Rigidbody", "isKinematic": true }, { "type": "engine::BoxCollider", "size": [0.5, 1, 0.5] } ] },
  { "id": "zone", "name": "EndZone", "components": [
      { "type": "engine::BoxCollider", "isTrigger": true, "size": [2, 2, 2] }, { "type": "Leve1End", "Snaek": "#pupil:SneakIn" } ] }
] })";

struct EndZone : gametest::GameTest {
  engine::Image* meter = nullptr;
  GameObject* walker = nullptr;
  GameObject* run = nullptr;  ///< the fourth control

  EndZone() {
    content.Write("scenes/EndZone.json", kEndZoneScene);
    Load("EndZone");
    meter = GameObject::Find("Meter")->GetComponent<engine::Image>();
    walker = GameObject::Find("Walker");
    run = GameObject::Find("B3");
    Tavik::ActivityManager::Instance()->NextActivity();
    Frames(1);
  }
  /// Walks the body into the zone (in) or out of it, and lets the physics see it.
  void Walk(bool in) {
    walker->GetTransform()->SetPosition({in ? 0.0f : 5.0f, 0, 0});
    Frames(1);
  }
  int Completions() const { return log.Count("Exam Activity Completed"); }
};

TEST_F(EndZone, AnAlmostFullMeterDoesNothingAndAFullOneCompletesThreeSecondsLaterOnce) {
  meter->fillAmount = 0.99f;
  Walk(true);
  meter->fillAmount = 1;
  Frames(250);  // five seconds: filling up while inside is not entering
  EXPECT_EQ(Completions(), 0);
  EXPECT_TRUE(run->ActiveSelf());
  EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), 0);

  Walk(false);
  Walk(true);
  EXPECT_FALSE(run->ActiveSelf()) << "the fourth control goes at once";
  Frames(147);  // 2.96 s after the entry
  EXPECT_EQ(Completions(), 0);
  Frames(3);
  EXPECT_EQ(Completions(), 1);
  EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), 1);
  EXPECT_TRUE(GameObject::Find("Complete"));

  Walk(false);
  Walk(true);
  Frames(250);
  EXPECT_EQ(Completions(), 1) << "the level completes once";
}

}  // namespace
