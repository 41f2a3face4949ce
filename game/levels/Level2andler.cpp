/*
 * Passes the fight level's events on to the shared UIManager. The interface is looked up anew in
 * each handler and not kept, and a handler that gets none changes nothing.
 */
#include "game/levels/Level2andler.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/CanvasGroup.h"
#include "game/frame/UIManager.h"
#include "game/levels/LevelInterface.h"

namespace {

constexpr const char* kName = "Level2andler";

// An empty reference is skipped, so an interface without a health display causes no failure.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* go = object.Get()) go->SetActive(active);
}

}  // namespace

void Level2andler::Start() { levels::HideControls(kName, {kHiddenControl}); }

void Level2andler::PlayerImage() {
  if (Tavik::UIManager* ui = levels::Interface(kName, "show the player's health")) SetActive(ui->PLayerHealth, true);
}

void Level2andler::PlayerHealthImageOff() {
  if (Tavik::UIManager* ui = levels::Interface(kName, "hide the player's health")) SetActive(ui->PLayerHealth, false);
}

void Level2andler::ControlRaycast() {
  Tavik::UIManager* ui = levels::Interface(kName, "give the controls their touches");
  // A missing interface and an empty ControlsGroup are both skipped by this one test. Only the
  // touch blocking is switched on; the group's other settings stay, and repeated calls have no
  // further effect.
  if (engine::CanvasGroup* group = ui ? ui->ControlsGroup.Get() : nullptr) group->blocksRaycasts = true;
}

void Level2andler::Register(engine::reflect::Registry& r) {
  r.Component<Level2andler>("Level2andler")
      .Method("PlayerImage", &Level2andler::PlayerImage)
      .Method("PlayerHealthImageOff", &Level2andler::PlayerHealthImageOff)
      .Method("ControlRaycast", &Level2andler::ControlRaycast);
}
