/*
 * Keeps the ids of registered particle effects and simulates the active, enabled ones once per
 * animation pass. Ids are looked up again at each step, so an effect that has gone yields null
 * instead of a dangling pointer.
 */
#include "engine/fx/FxSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/fx/ParticleEffect.h"

namespace engine {

FxSystem& FxSystem::Current() {
  Runtime& rt = Runtime::Current();
  if (FxSystem* s = rt.GetSubsystem<FxSystem>()) return *s;
  return *rt.AddSubsystem(std::make_unique<FxSystem>());
}

FxSystem* FxSystem::CurrentOrNull() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->GetSubsystem<FxSystem>() : nullptr;
}

void FxSystem::Add(const ParticleEffect& effect) {
  // Adding twice must not enter an id twice, or the effect would advance by dt twice per frame.
  if (std::find(m_effects.begin(), m_effects.end(), effect.Id()) == m_effects.end()) m_effects.push_back(effect.Id());
}

void FxSystem::Remove(const ParticleEffect& effect) {
  m_effects.erase(std::remove(m_effects.begin(), m_effects.end(), effect.Id()), m_effects.end());
}

void FxSystem::AnimationPass(float dt) {
  const std::vector<ObjectId> effects = m_effects;  // stepping never adds, but callers of Play may
  for (ObjectId id : effects) {
    auto* effect = static_cast<ParticleEffect*>(Object::FromId(id));
    // A disabled effect keeps its place; only ids that no longer resolve are dropped.
    if (effect && effect->IsActiveAndEnabled())
      effect->Simulate(dt);
    else if (!effect)
      m_effects.erase(std::remove(m_effects.begin(), m_effects.end(), id), m_effects.end());
  }
}

}  // namespace engine
