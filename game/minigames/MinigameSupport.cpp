/*
 * Carries a skill game's outcome to the activity manager and switches the touch rig, fetching the
 * singleton anew on each call. A report made without a manager is not kept for later, and a
 * missing interface or rig is passed over without a log entry.
 */
#include "game/minigames/MinigameSupport.h"

#include "engine/core/Log.h"
#include "game/frame/ActivityManager.h"
#include "game/frame/UIManager.h"

namespace minigame {

void ReportComplete(const std::string& who) {
  Tavik::ActivityManager* manager = Tavik::ActivityManager::Instance();
  if (!manager) {
    engine::Log::Error(who + ": no activity manager to report the win to");
    return;
  }
  manager->CurrentActivityComplete();
  manager->NexActivityUnlock();
}

void ReportFailed(const std::string& who) {
  if (Tavik::ActivityManager* manager = Tavik::ActivityManager::Instance())
    manager->CurrentActivityFailed();
  else
    engine::Log::Error(who + ": no activity manager to report the failure to");
}

void SetInputRigEnabled(bool enabled) {
  Tavik::UIManager* ui = Tavik::UIManager::Instance();
  if (engine::InputRig* rig = ui ? ui->InputRig.Get() : nullptr) rig->SetEnabled(enabled);
}

}  // namespace minigame
