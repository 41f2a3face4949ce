#pragma once
// A miss: on the keeper (tagged "Keeper") and on each miss zone beside the goal. A ball tagged
// "Football" that touches one is a miss: the shared count goes up, the angry effect plays and the ball
// goes. Any touch stops the keeper on his track for 2 s. The third miss fails the level's activity.
//
// The count is one for all of them. It starts at 0 when the first of them starts in a level, so that
// a level played again does not begin with the misses of the attempt before; it also returns to 0
// when it fails the activity.

#include "engine/audio/AudioSource.h"
#include "engine/camera/DollyCart.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/ui/RichText.h"

namespace engine::reflect {
class Registry;
}

class FailedANdMissed final : public engine::Behaviour {
 public:
  static inline int missed = 0;
  engine::Ref<engine::ParticleEffect> AngryParticles;
  engine::Ref<engine::DollyCart> keeperDolly;
  engine::Ref<engine::RichText> MissedBall;
  engine::Ref<engine::AudioSource> MissSound;  ///< played at each miss; may be empty

  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnDestroy() override;

  static void Register(engine::reflect::Registry& r);

  static constexpr int kMissesToFail = 3;
  static constexpr const char* kBallTag = "Football";
  static constexpr const char* kKeeperTag = "Keeper";

 private:
  engine::Routine KeeperPause();

  static inline int s_started = 0;  ///< instances that have started and not gone yet
  bool m_counted = false;
};
