/*
 * Checks the meter at each trigger entry and, once it is full, runs the delayed completion as a
 * coroutine.
 */
#include "game/levels/Leve1End.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/frame/ActivityManager.h"
#include "game/levels/LevelInterface.h"
#include "game/minigames/SneakIn.h"

void Leve1End::OnTriggerEnter(engine::Collider& /*other*/) {
  const SneakIn* sneak = Snaek.Get();
  const engine::Image* meter = sneak ? sneak->CheatingImage.Get() : nullptr;
  // A missing SneakIn or meter counts as not full. Such an entry leaves the flag unset, so a later
  // one can still complete the level.
  if (m_completing || !meter || meter->fillAmount != 1.0f) return;
  m_completing = true;
  levels::HideControls("Leve1End", {kHiddenControl});
  StartCoroutine(CompleteLater());
}

engine::Routine Leve1End::CompleteLater() {
  co_await engine::WaitForSeconds(kCompleteDelay);
  // The manager is looked up after the wait, so it is the one present at that moment.
  Tavik::ActivityManager* manager = Tavik::ActivityManager::Instance();
  if (!manager) {
    engine::Log::Error("Leve1End: no ActivityManager to complete the level");
    co_return;
  }
  manager->CurrentActivityComplete();
  manager->NexActivityUnlock();
}

void Leve1End::Register(engine::reflect::Registry& r) {
  r.Component<Leve1End>("Leve1End").Field("Snaek", &Leve1End::Snaek);
}
