/*
 * Gives level scripts a logged lookup of the UIManager singleton and, built on it, a way to
 * deactivate chosen controls; the script name passed in only labels the errors.
 */
#include "game/levels/LevelInterface.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/frame/UIManager.h"

namespace levels {

Tavik::UIManager* Interface(const char* script, const char* what) {
  Tavik::UIManager* ui = Tavik::UIManager::Instance();
  if (!ui) engine::Log::Error(std::string(script) + ": no UIManager to " + what);
  return ui;
}

void HideControls(const char* script, std::initializer_list<int> indices) {
  Tavik::UIManager* ui = Interface(script, "hide its controls");
  if (!ui) return;
  for (int index : indices) {
    if (index >= static_cast<int>(ui->ControlerButton.size())) {
      engine::Log::Error(std::string(script) + ": UIManager.ControlerButton has no entry " + std::to_string(index));
      continue;
    }
    // An entry whose reference is empty is skipped without a log, unlike an index past the end.
    if (engine::GameObject* button = ui->ControlerButton[static_cast<std::size_t>(index)].Get()) button->SetActive(false);
  }
}

}  // namespace levels
