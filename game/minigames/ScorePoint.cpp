/*
 * Counts ball contacts and turns the seventh into a completion report. The ball's own tag is the
 * only record that it has scored, so the tag check and the re-tagging together keep one ball from
 * counting twice.
 */
#include "game/minigames/ScorePoint.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"
#include "game/minigames/MinigameSupport.h"

void ScorePoint::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.rigidbody ? collision.rigidbody->GetGameObject() : collision.gameObject;
  if (other && other->CompareTag(kBallTag)) {
    ++ScorePoints;
    minigame::SetLabel(CurrentBall, std::to_string(ScorePoints));
    for (const auto& ref : confety)
      if (engine::ParticleEffect* effect = ref.Get()) effect->Play();
    if (engine::AudioSource* sound = ScoreSound.Get()) sound->Play();
    other->SetTag(kScoredTag);
    engine::Log::Info("ScorePoint '" + GetName() + "': score " + std::to_string(ScorePoints));
  }
  if (ScorePoints >= kScoresToWin) {
    minigame::ReportComplete("ScorePoint '" + GetName() + "'");
    // The test above runs on every contact, ball or not, so the count must drop to zero or the
    // next touch would report again.
    ScorePoints = 0;
  }
}

void ScorePoint::Register(engine::reflect::Registry& r) {
  r.Component<ScorePoint>("ScorePoint")
      .Field("confety", &ScorePoint::confety)
      .Field("CurrentBall", &ScorePoint::CurrentBall)
      .Field("ScoreSound", &ScorePoint::ScoreSound);
}
