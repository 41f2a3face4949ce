#include "game/minigames/MinigamesTypes.h"

#include "game/minigames/AICharacterControl.h"
#include "game/minigames/Question.h"
#include "game/minigames/Quiz.h"
#include "game/minigames/SneakIn.h"
#include "game/minigames/Timer.h"

namespace game {

void RegisterMinigamesTypes(engine::reflect::Registry& r) {
  Question::Register(r);
  Quiz::Register(r);
  Timer::Register(r);
  AICharacterControl::Register(r);
  SneakIn::Register(r);
}

}  // namespace game
