/*
 * Passes two calls from the scene's events on to the UIManager singleton, looked up afresh on each
 * call so that nothing here keeps a pointer to it. Without a manager the shared lookup logs an
 * error and the call is dropped.
 */
#include "game/minigames/InterfaceFocus.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/frame/UIManager.h"

namespace {

Tavik::UIManager* Interface(const char* what) {
  Tavik::UIManager* ui = Tavik::UIManager::Instance();
  if (!ui) engine::Log::Error(std::string("InterfaceFocus: no UIManager to ") + what);
  return ui;
}

}  // namespace

void InterfaceFocus::Focus(bool focus) {
  if (Tavik::UIManager* ui = Interface("switch the focus")) ui->Focus(focus);
}

void InterfaceFocus::UIOnFocus(bool state) {
  if (Tavik::UIManager* ui = Interface("move the pause, hint and skip buttons")) ui->UIOnFocus(state);
}

void InterfaceFocus::Register(engine::reflect::Registry& r) {
  r.Component<InterfaceFocus>("InterfaceFocus")
      .Method("Focus", &InterfaceFocus::Focus)
      .Method("UIOnFocus", &InterfaceFocus::UIOnFocus);
}
