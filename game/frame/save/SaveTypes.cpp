#include "game/frame/save/SaveTypes.h"

#include "game/frame/save/DataManager.h"
#include "game/frame/save/SaveManager.h"

namespace game {

// The save records are not listed: they never appear in scene data, and the save codec has its own fixed
// schema of them.
void RegisterSaveTypes(engine::reflect::Registry& r) {
  DataManager::Register(r);
  SaveManager::Register(r);
}

}  // namespace game
