/*
 * Carries one level from its start delay to its outcome. Switching it on places the player, logs
 * the start and launches the coroutine that fires OnInit; completing or failing shows a panel,
 * logs, then fires its list. OnEnable fills UI, so an outcome reported before that shows no panel.
 */
#include "game/frame/Activity.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"
#include "game/frame/UIManager.h"

namespace Tavik {

void Activity::Awake() {
  // Authored switched on so that the editor shows them; every activity of an environment starts hidden
  // and the manager switches on the one of the current level.
  GetGameObject()->SetActive(false);
}

// Runs at each switching on, so a level started again places the player and fires OnInit once
// more.
void Activity::OnEnable() {
  UI = UIManager::Instance();
  if (engine::Transform* start = PlayerInitPosition.Get())
    if (GameManager* gm = GameManager::Instance()) gm->SetPlayerPosition(start);
  LogEvent(" Activity Start");
  StartCoroutine(StartRoutine());
}

// Repeats the delay and OnInit without moving the player or logging a start.
void Activity::OnActivityInit() { StartCoroutine(StartRoutine()); }

engine::Routine Activity::StartRoutine() {
  co_await engine::WaitForSeconds(OnInitDelayTimer);
  OnInit.Invoke();
}

// Returns at once; the panel, log entry and OnComplete follow when the coroutine has waited.
void Activity::ActivityComplete(float delay) { StartCoroutine(CompleteAfter(delay)); }

engine::Routine Activity::CompleteAfter(float delay) {
  co_await engine::WaitForSeconds(delay);
  ActivityComplete();
}

void Activity::ActivityComplete() {
  if (UIManager* ui = UI.Get()) ui->MissionComplete(Cash);
  LogEvent(" Activity Completed");
  OnComplete.Invoke();
}

void Activity::ActivityFailed() {
  if (UIManager* ui = UI.Get()) ui->MissionFailed();
  LogEvent(" Activity Failed");
  OnFailed.Invoke();
}

// The text is joined straight to the name, so callers begin it with a space: an activity named
// Level1 logs "Level1 Activity Start".
void Activity::LogEvent(const std::string& text) const { GameManager::Analytic(GetName() + text); }

void Activity::Register(engine::reflect::Registry& r) {
  // ActivityComplete is overloaded, so the casts below are needed to say which version each entry
  // means.
  r.Component<Activity>("Tavik::Activity")
      .Field("PlayerInitPosition", &Activity::PlayerInitPosition)
      .Field("Cash", &Activity::Cash)
      .Field("OnInitDelayTimer", &Activity::OnInitDelayTimer)
      .Field("OnCompleteDelayTimer", &Activity::OnCompleteDelayTimer)
      .Field("OnInit", &Activity::OnInit)
      .Field("OnComplete", &Activity::OnComplete)
      .Field("OnFailed", &Activity::OnFailed)
      .Method("OnActivityInit", &Activity::OnActivityInit)
      .Method("ActivityComplete", static_cast<void (Activity::*)(float)>(&Activity::ActivityComplete))
      .Method("ActivityComplete", static_cast<void (Activity::*)()>(&Activity::ActivityComplete))
      .Method("ActivityFailed", &Activity::ActivityFailed);
}

}  // namespace Tavik
