#include "game/levels/Level2andler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/CanvasGroup.h"
#include "game/frame/UIManager.h"

namespace {

Tavik::UIManager* Interface(const char* what) {
  Tavik::UIManager* ui = Tavik::UIManager::Instance();
  if (!ui) engine::Log::Error(std::string("Level2andler: no UIManager to ") + what);
  return ui;
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* go = object.Get()) go->SetActive(active);
}

}  // namespace

void Level2andler::Start() {
  Tavik::UIManager* ui = Interface("hide the run control");
  if (!ui) return;
  if (kHiddenControl < static_cast<int>(ui->ControlerButton.size()))
    SetActive(ui->ControlerButton[kHiddenControl], false);
  else
    engine::Log::Error("Level2andler: UIManager.ControlerButton has no entry " + std::to_string(kHiddenControl));
}

void Level2andler::PlayerImage() {
  if (Tavik::UIManager* ui = Interface("show the player's health")) SetActive(ui->PLayerHealth, true);
}

void Level2andler::PlayerHealthImageOff() {
  if (Tavik::UIManager* ui = Interface("hide the player's health")) SetActive(ui->PLayerHealth, false);
}

void Level2andler::ControlRaycast() {
  Tavik::UIManager* ui = Interface("give the controls their touches");
  if (engine::CanvasGroup* group = ui ? ui->ControlsGroup.Get() : nullptr) group->blocksRaycasts = true;
}

void Level2andler::Register(engine::reflect::Registry& r) {
  r.Component<Level2andler>("Level2andler")
      .Method("PlayerImage", &Level2andler::PlayerImage)
      .Method("PlayerHealthImageOff", &Level2andler::PlayerHealthImageOff)
      .Method("ControlRaycast", &Level2andler::ControlRaycast);
}
