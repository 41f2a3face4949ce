/*
 * Evaluates registered animators and then lets pose modifiers adjust the result, once per
 * AnimationPass. Both are kept as object ids and resolved at the moment of use, so an object
 * destroyed in between is skipped instead of being reached through a stale pointer.
 */
#include "engine/anim/AnimSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/PoseModifier.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

AnimSystem& AnimSystem::Current() {
  Runtime& rt = Runtime::Current();
  if (AnimSystem* s = rt.GetSubsystem<AnimSystem>()) return *s;
  return *rt.AddSubsystem(std::make_unique<AnimSystem>());
}

// Unlike Current(), creates nothing and may return null.
AnimSystem* AnimSystem::CurrentOrNull() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->GetSubsystem<AnimSystem>() : nullptr;
}

void AnimSystem::Add(const Animator& animator) {
  if (std::find(m_animators.begin(), m_animators.end(), animator.Id()) == m_animators.end())
    m_animators.push_back(animator.Id());
}

void AnimSystem::Remove(const Animator& animator) {
  m_animators.erase(std::remove(m_animators.begin(), m_animators.end(), animator.Id()), m_animators.end());
}

void AnimSystem::Add(const PoseModifier& modifier) {
  for (const ModifierEntry& e : m_modifiers)
    if (e.id == modifier.Id()) return;
  // Inserts behind entries of equal order, so ties run in the order they were added. The order is
  // copied here; a later change takes effect only after Remove and Add.
  const auto at = std::upper_bound(m_modifiers.begin(), m_modifiers.end(), modifier.Order(),
                                   [](int order, const ModifierEntry& e) { return order < e.order; });
  m_modifiers.insert(at, {modifier.Id(), modifier.Order()});
}

void AnimSystem::Remove(const PoseModifier& modifier) {
  m_modifiers.erase(std::remove_if(m_modifiers.begin(), m_modifiers.end(),
                                   [&](const ModifierEntry& e) { return e.id == modifier.Id(); }),
                    m_modifiers.end());
}

void AnimSystem::AnimationPass(float dt) {
  // Snapshots: the calls made from the pass may enable, disable or destroy animators and modifiers.
  m_walk = m_animators;
  for (ObjectId id : m_walk) {
    auto* animator = static_cast<Animator*>(Object::FromId(id));
    if (!animator || !animator->IsActiveAndEnabled()) continue;
    animator->Evaluate(animator->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : dt);
  }
  m_walk.clear();
  // Taken after the animators have run, so a modifier added during their evaluation still runs in
  // this pass.
  for (const ModifierEntry& e : m_modifiers) m_walk.push_back(e.id);
  for (ObjectId id : m_walk) {
    auto* modifier = static_cast<PoseModifier*>(Object::FromId(id));
    if (modifier && modifier->IsActiveAndEnabled()) modifier->ModifyPose(dt);
  }
}

}  // namespace engine
