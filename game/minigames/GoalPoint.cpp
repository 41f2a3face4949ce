#include "game/minigames/GoalPoint.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"
#include "game/minigames/MinigameSupport.h"

namespace {

constexpr double kCompleteDelay = 2;  ///< seconds from the deciding goal to the activity's end

}  // namespace

void GoalPoint::OnTriggerEnter(engine::Collider& other) {
  engine::Rigidbody* body = other.AttachedRigidbody();
  engine::GameObject* entering = body ? body->GetGameObject() : other.GetGameObject();
  bool taken = false;
  for (const auto& ref : GoalParticles) {
    if (engine::ParticleEffect* effect = ref.Get()) effect->Play();
    // The ball goes with the celebration (at once, so that it touches nothing more); without effects it
    // stays in the net.
    if (!taken) {
      entering->SetActive(false);
      engine::Destroy(entering);
    }
    taken = true;
  }
  ++GoalPoints;
  minigame::SetLabel(GoalsText, std::to_string(GoalPoints));
  if (engine::AudioSource* sound = GoalSound.Get()) sound->Play();
  engine::Log::Info("GoalPoint '" + GetName() + "': goal " + std::to_string(GoalPoints));
  if (GoalPoints >= kGoalsToWin) StartCoroutine(Complete());
}

engine::Routine GoalPoint::Complete() {
  co_await engine::WaitForSeconds(kCompleteDelay);
  minigame::ReportComplete("GoalPoint '" + GetName() + "'");
  minigame::SetInputRigEnabled(true);
  GoalPoints = 0;
}

void GoalPoint::Register(engine::reflect::Registry& r) {
  r.Component<GoalPoint>("GoalPoint")
      .Field("GoalParticles", &GoalPoint::GoalParticles)
      .Field("GoalsText", &GoalPoint::GoalsText)
      .Field("GoalSound", &GoalPoint::GoalSound);
}
