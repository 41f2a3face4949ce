/*
 * Hands one registry to each listed mini-game type in turn, and each type then describes its own
 * fields and methods. Question goes in ahead of Quiz, which has a list of Question records among
 * its fields.
 */
#include "game/minigames/MinigamesTypes.h"

#include "game/minigames/BasketBall.h"
#include "game/minigames/FailedANdMissed.h"
#include "game/minigames/FootballPlayer.h"
#include "game/minigames/GoalPoint.h"
#include "game/minigames/PlayerControls.h"
#include "game/minigames/Question.h"
#include "game/minigames/Quiz.h"
#include "game/minigames/ScorePoint.h"
#include "game/minigames/Timer.h"
#include "game/minigames/Trajectory.h"

namespace game {

void RegisterMinigamesTypes(engine::reflect::Registry& r) {
  Question::Register(r);
  Quiz::Register(r);
  Timer::Register(r);
  BasketBall::Register(r);
  Trajectory::Register(r);
  FootballPlayer::Register(r);
  GoalPoint::Register(r);
  FailedANdMissed::Register(r);
  ScorePoint::Register(r);
  PlayerControls::Register(r);
}

}  // namespace game
