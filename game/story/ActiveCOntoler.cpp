/*
 * Switches off the interface's listed controls in Start, then brings one back from a coroutine.
 * Without a UIManager, Start logs an error and the coroutine is never started.
 */
#include "game/story/ActiveCOntoler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/frame/UIManager.h"

void ActiveCOntoler::Start() {
  Tavik::UIManager* ui = Tavik::UIManager::Instance();
  if (!ui) {
    engine::Log::Error("ActiveCOntoler: no UIManager whose controls to reset");
    return;
  }
  for (const auto& button : ui->ControlerButton)
    if (engine::GameObject* go = button.Get()) go->SetActive(false);
  StartCoroutine(ShowLater());
}

engine::Routine ActiveCOntoler::ShowLater() {
  co_await engine::WaitForSeconds(0.5f);
  // Looked up again rather than kept across the wait, since the manager may have gone in the
  // meantime.
  Tavik::UIManager* ui = Tavik::UIManager::Instance();
  if (!ui) co_return;
  // A shorter list has no such control: the controls stay off, and the level's data is at fault.
  if (kShownControl >= static_cast<int>(ui->ControlerButton.size())) {
    engine::Log::Error("ActiveCOntoler: UIManager.ControlerButton has no entry " + std::to_string(kShownControl));
    co_return;
  }
  // The entry itself may be empty even when the index is in range; then nothing is shown.
  if (engine::GameObject* go = ui->ControlerButton[kShownControl].Get()) go->SetActive(true);
}

void ActiveCOntoler::Register(engine::reflect::Registry& r) { r.Component<ActiveCOntoler>("ActiveCOntoler"); }
