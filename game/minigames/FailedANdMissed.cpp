#include "game/minigames/FailedANdMissed.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"
#include "game/minigames/MinigameSupport.h"

namespace {

constexpr double kKeeperPause = 2;  ///< seconds the keeper stands after a touch

}  // namespace

void FailedANdMissed::Start() {
  // The first to start in a level opens a new count; the others join it.
  if (s_started == 0) missed = 0;
  ++s_started;
  m_counted = true;
  minigame::SetLabel(MissedBall, std::to_string(missed));
}

void FailedANdMissed::OnDestroy() {
  if (m_counted) --s_started;
  m_counted = false;
}

void FailedANdMissed::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.rigidbody ? collision.rigidbody->GetGameObject() : collision.gameObject;
  if (other && other->CompareTag(kBallTag)) {
    ++missed;
    minigame::SetLabel(MissedBall, std::to_string(missed));
    if (engine::ParticleEffect* angry = AngryParticles.Get()) angry->Play();
    if (engine::AudioSource* sound = MissSound.Get()) sound->Play();
    engine::Log::Info("FailedANdMissed '" + GetName() + "': miss " + std::to_string(missed));
    // Gone from the world at once: a ball still there touches again within the frame and counts twice.
    other->SetActive(false);
    engine::Destroy(other);
  }
  if (GetGameObject()->CompareTag(kKeeperTag)) {
    if (engine::DollyCart* dolly = keeperDolly.Get()) dolly->SetEnabled(false);
    StartCoroutine(KeeperPause());
  }
  if (missed >= kMissesToFail) {
    minigame::ReportFailed("FailedANdMissed '" + GetName() + "'");
    missed = 0;
  }
}

engine::Routine FailedANdMissed::KeeperPause() {
  co_await engine::WaitForSeconds(kKeeperPause);
  if (engine::DollyCart* dolly = keeperDolly.Get()) dolly->SetEnabled(true);
}

void FailedANdMissed::Register(engine::reflect::Registry& r) {
  r.Component<FailedANdMissed>("FailedANdMissed")
      .Field("AngryParticles", &FailedANdMissed::AngryParticles)
      .Field("keeperDolly", &FailedANdMissed::keeperDolly)
      .Field("MissedBall", &FailedANdMissed::MissedBall)
      .Field("MissSound", &FailedANdMissed::MissSound);
}
