/*
 * Deactivates the objects in the UIManager's control list at start and, on a later call, lets the
 * controls group block raycasts, using a local lookup that logs a missing UIManager.
 */
#include "game/levels/level6Handler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/CanvasGroup.h"
#include "game/frame/UIManager.h"

namespace {

Tavik::UIManager* Interface(const char* what) {
  Tavik::UIManager* ui = Tavik::UIManager::Instance();
  if (!ui) engine::Log::Error(std::string("level6Handler: no UIManager to ") + what);
  return ui;
}

}  // namespace

void level6Handler::Start() {
  Tavik::UIManager* ui = Interface("hide the controls");
  if (!ui) return;
  for (const auto& button : ui->ControlerButton)
    if (engine::GameObject* go = button.Get()) go->SetActive(false);
}

// This changes the group's flag only: buttons deactivated by Start stay inactive.
void level6Handler::EnableRaycast() {
  Tavik::UIManager* ui = Interface("give the controls their touches");
  if (engine::CanvasGroup* group = ui ? ui->ControlsGroup.Get() : nullptr) group->blocksRaycasts = true;
}

void level6Handler::Register(engine::reflect::Registry& r) {
  r.Component<level6Handler>("level6Handler").Method("EnableRaycast", &level6Handler::EnableRaycast);
}
