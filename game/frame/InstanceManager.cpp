/*
 * Acts as the environment's single contact point for its level scripts and events, passing their
 * calls on to the interface, the player and the guide line. The UIManager or GameManager is looked
 * up anew on each call, and that part of the work is skipped when none is found. The cutscene
 * canvas is the reference it holds itself; the environment loader copies it to the interface.
 */
#include "game/frame/InstanceManager.h"

#include "engine/reflect/Registry.h"
#include "engine/services/GuideLine.h"
#include "game/frame/GameManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"

namespace Tavik {

// Uses Get where the other managers use GetOrFind: nothing is searched, so there is no result
// until Awake has claimed the place.
InstanceManager* InstanceManager::Instance() { return Singleton<InstanceManager>::Get(); }

void InstanceManager::Awake() { Singleton<InstanceManager>::Claim(*this); }

void InstanceManager::ChangeHint(std::string str) {
  // Read before the string is moved away below, after which its content is unspecified.
  const bool cleared = str.empty();
  if (UIManager* ui = UIManager::Instance()) ui->ChangeHint(std::move(str));
  // The guide line leads to the objective of the new hint; a hint taken away takes its line with it.
  if (engine::GuideLine* line = engine::GuideLine::Current()) {
    if (cleared)
      line->Clear();
    else
      line->FindPath();
  }
}

void InstanceManager::Focus(bool focus) {
  if (UIManager* ui = UIManager::Instance()) ui->Focus(focus);
}

void InstanceManager::SkipLevel() {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  ui->PressButton();
  ui->SkipLevel();
}

void InstanceManager::Pause() {
  if (UIManager* ui = UIManager::Instance()) {
    ui->PressButton();
    if (engine::GameObject* panel = ui->PausePanel.Get()) panel->SetActive(true);
  }
  // Outside the interface check, so the cutscene canvas is hidden even when there is no interface.
  if (engine::GameObject* canvas = TimelineCanvas.Get()) canvas->SetActive(false);
}

// Goes through the frame's stored reference, so a later call with true can bring back a player
// switched off here.
void InstanceManager::SwitchPlayer(bool State) {
  if (GameManager* gm = GameManager::Instance())
    if (engine::GameObject* player = gm->PlayerObject()) player->SetActive(State);
}

// Swaps the next-level button for the random-level one. Each button is tested on its own, so one
// may be unset.
void InstanceManager::LastLevel() {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  if (engine::Button* next = ui->NextLevelBtn.Get()) next->GetGameObject()->SetActive(false);
  if (engine::Button* random = ui->RandomLevelBtn.Get()) random->GetGameObject()->SetActive(true);
}

void InstanceManager::LoadScene(std::string str) {
  // The routine runs on the interface, which outlives this environment's objects during the load.
  if (UIManager* ui = UIManager::Instance()) ui->LoadScene(std::move(str));
}

// Scene events find these methods by the quoted names, so changing one breaks the data that uses
// it.
void InstanceManager::Register(engine::reflect::Registry& r) {
  r.Component<InstanceManager>("Tavik::InstanceManager")
      .Field("TimelineCanvas", &InstanceManager::TimelineCanvas)
      .Method("ChangeHint", &InstanceManager::ChangeHint)
      .Method("Focus", &InstanceManager::Focus)
      .Method("SkipLevel", &InstanceManager::SkipLevel)
      .Method("Pause", &InstanceManager::Pause)
      .Method("SwitchPlayer", &InstanceManager::SwitchPlayer)
      .Method("LastLevel", &InstanceManager::LastLevel)
      .Method("LoadScene", &InstanceManager::LoadScene)
      .Method("ShowAds", &InstanceManager::ShowAds)
      .Method("ShowRewarded", &InstanceManager::ShowRewarded);
}

}  // namespace Tavik
