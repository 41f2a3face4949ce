#include "game/frame/FrameTypes.h"

#include "game/frame/GameManager.h"
#include "game/frame/MinMax.h"

namespace game {

void RegisterFrameTypes(engine::reflect::Registry& r) {
  MinMax::Register(r);
  Tavik::GameManager::Register(r);
}

}  // namespace game
