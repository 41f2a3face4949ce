/*
 * Switches on the level whose index matches the stored "Activity" number and passes outcomes to
 * it. Next changes the stored number and nothing else, so the new level appears when NextActivity
 * runs again. NexActivityUnlock compares that same number with "UnlockLevel", so it has to run
 * before Next; afterwards the number has moved on and no longer matches.
 */
#include "game/frame/ActivityManager.h"

#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"

namespace Tavik {

ActivityManager* ActivityManager::Instance() { return Singleton<ActivityManager>::Get(); }

void ActivityManager::Awake() { Singleton<ActivityManager>::Claim(*this); }

void ActivityManager::Init() { NextActivity(); }

void ActivityManager::NextActivity() {
  // Everything goes off first, the chosen level included, so that switching it on again runs its
  // OnEnable even if it was already showing.
  for (const ActivityData& entry : Activity)
    if (Tavik::Activity* a = entry.m_Activity.Get()) a->GetGameObject()->SetActive(false);
  const int level = engine::Prefs::GetInt("Activity");
  for (const ActivityData& entry : Activity) {
    // The first entry with the index ends the search, even if its activity reference is empty, so
    // a later duplicate is not reached. With no match every level stays off and currentActivity
    // keeps its earlier value.
    if (entry.LevelIndex != level) continue;
    if (Tavik::Activity* a = entry.m_Activity.Get()) {
      a->GetGameObject()->SetActive(true);
      currentActivity = a;
    }
    return;
  }
}

void ActivityManager::CurrentActivityComplete() {
  Tavik::Activity* current = currentActivity.Get();
  if (!current) {
    engine::Log::Error("ActivityManager '" + GetName() + "': no current activity to complete");
    return;
  }
  current->ActivityComplete();
  // This comes on top of the event the activity logs itself: Level1 gives "Level1 Activity
  // Completed", then "Level1 Skip". Completing the activity directly logs the first alone.
  GameManager::Analytic(current->GetName() + " Skip");
}

void ActivityManager::CurrentActivityFailed() {
  Tavik::Activity* current = currentActivity.Get();
  if (!current) {
    engine::Log::Error("ActivityManager '" + GetName() + "': no current activity to fail");
    return;
  }
  current->ActivityFailed();
}

void ActivityManager::Next() { engine::Prefs::SetInt("Activity", engine::Prefs::GetInt("Activity") + 1); }

void ActivityManager::NexActivityUnlock() {
  const int unlocked = engine::Prefs::GetInt("UnlockLevel");
  // Replaying an earlier level unlocks nothing: with "UnlockLevel" at 5, level 3 leaves it alone
  // and level 5 raises it to 6.
  if (engine::Prefs::GetInt("Activity") == unlocked) engine::Prefs::SetInt("UnlockLevel", unlocked + 1);
}

// Waits in scaled time stretch with it: at 0.5 an activity's start delay of 2 s lasts 4 real
// seconds.
void ActivityManager::timescale(float t) { engine::Time::SetTimeScale(t); }

void ActivityManager::PlayerImageON() { ShowPlayerHealth(true); }

void ActivityManager::PlayerImageOff() { ShowPlayerHealth(false); }

void ActivityManager::ShowPlayerHealth(bool show) {
  if (UIManager* ui = UIManager::Instance())
    if (engine::GameObject* health = ui->PLayerHealth.Get()) health->SetActive(show);
}

void ActivityManager::BakingTIme() { StartCoroutine(Baking()); }

engine::Routine ActivityManager::Baking() {
  // The image is looked up again after each wait, so the loop ends if the reference has become
  // empty. Filling continues from the current amount: from 0, steps of 0.02 every 0.1 s take about
  // 5 s, and a full image ends it at once.
  while (engine::Image* img = BakingImg.Get()) {
    if (img->FillAmount() >= 1) break;
    img->SetFillAmount(img->FillAmount() + 0.02f);
    co_await engine::WaitForSeconds(0.1);
  }
}

void ActivityManager::Register(engine::reflect::Registry& r) {
  r.Component<ActivityManager>("Tavik::ActivityManager")
      .Field("BakingImg", &ActivityManager::BakingImg)
      .Field("Activity", &ActivityManager::Activity)
      .Method("Init", &ActivityManager::Init)
      .Method("NextActivity", &ActivityManager::NextActivity)
      .Method("CurrentActivityComplete", &ActivityManager::CurrentActivityComplete)
      .Method("CurrentActivityFailed", &ActivityManager::CurrentActivityFailed)
      .Method("Next", &ActivityManager::Next)
      .Method("NexActivityUnlock", &ActivityManager::NexActivityUnlock)
      .Method("timescale", &ActivityManager::timescale)
      .Method("PlayerImageON", &ActivityManager::PlayerImageON)
      .Method("PlayerImageOff", &ActivityManager::PlayerImageOff)
      .Method("BakingTIme", &ActivityManager::BakingTIme);
}

}  // namespace Tavik
