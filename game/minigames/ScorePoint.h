#pragma once
// A scoring body with a solid collider (the hoop's net). A ball tagged "Football" that touches it
// scores once: the count goes up, the confetti plays and the ball is re-tagged "End", so that none of
// its later touches counts here or as a miss. The seventh score completes the level's activity at once.

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/ui/RichText.h"

namespace engine::reflect {
class Registry;
}

class ScorePoint final : public engine::Behaviour {
 public:
  int ScorePoints = 0;
  std::vector<engine::Ref<engine::ParticleEffect>> confety;
  engine::Ref<engine::RichText> CurrentBall;
  engine::Ref<engine::AudioSource> ScoreSound;  ///< played at each score; may be empty

  void OnCollisionEnter(const engine::Collision& collision) override;

  static void Register(engine::reflect::Registry& r);

  static constexpr int kScoresToWin = 7;
  static constexpr const char* kBallTag = "Football";
  static constexpr const char* kScoredTag = "End";
};
