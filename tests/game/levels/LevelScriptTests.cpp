// The level scripts: the fight level's and the quiz level's interface switches and the knockout counter
// that ends a fight.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/frame/UIManager.h"
#include "game/levels/KnockoutCounter.h"
#include "game/levels/Level2andler.h"
#include "game/levels/level6Handler.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using engine::GameObject;

// Builds a small interface by hand, adds one level script to it and steps a frame so that the
// script starts, then checks which controls, health display and touch blocking are on. The health
// display and the raycast blocking begin switched off, so a script's operation that turns them on
// shows as a change. The knockout counter is tested on its own with direct calls and needs none of
// these parts.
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
  // Adding the component is not enough: the fourth control is hidden when the script starts, which
  // this frame brings about.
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
  // Leaves entries 0 to 2, so the fourth control cannot be looked up. The fixture's own list keeps
  // all four, so the dropped button is checked as well.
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

TEST_F(FightInterface, TheCounterFiresOnceWhenTheRequiredNumberIsDown) {
  auto* counter = GameObject::Create("Knockouts")->AddComponent<KnockoutCounter>();
  // With 2 required, the first Down is too early, the second fires and the third must not fire
  // again, though Count still rises to 3.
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

}  // namespace
