/*
 * Runs the sight cycle as a chain of coroutines, each pass starting the next one after its wait.
 */
#include "game/combat/Eyesight.h"

#include <vector>

#include "engine/reflect/Registry.h"
#include "engine/tween/TweenAnimation.h"

void Eyesight::Start() { StartCoroutine(Analyze()); }

engine::Routine Eyesight::Analyze() {
  if (engine::GameObject* sight = Sight.Get()) {
    std::vector<engine::TweenAnimation*> tweens;
    sight->GetComponents(tweens);
    for (engine::TweenAnimation* tween : tweens) tween->DORestartById(kTweenId);
  }
  // Both references are resolved again in every pass, so an object that is unset or gone is
  // skipped without ending the cycle.
  if (engine::GameObject* target = Target.Get()) target->SetActive(true);
  if (engine::GameObject* sight = Sight.Get()) sight->SetActive(true);
  co_await engine::WaitForSeconds(kPeriod);
  StartCoroutine(Analyze());
}

void Eyesight::Register(engine::reflect::Registry& r) {
  r.Component<Eyesight>("Eyesight").Field("Sight", &Eyesight::Sight).Field("Target", &Eyesight::Target);
}
