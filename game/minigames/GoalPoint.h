#pragma once
// The goal's trigger volume. Any body that comes in is a goal: the celebration effects play (and take
// the ball away), the count goes up, and the fifth goal completes the level's activity 2 s later and
// gives the touch controls back.

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/ui/RichText.h"

namespace engine::reflect {
class Registry;
}

class GoalPoint final : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::ParticleEffect>> GoalParticles;
  int GoalPoints = 0;
  engine::Ref<engine::RichText> GoalsText;
  engine::Ref<engine::AudioSource> GoalSound;  ///< played at each goal; may be empty

  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::reflect::Registry& r);

  static constexpr int kGoalsToWin = 5;

 private:
  engine::Routine Complete();
};
