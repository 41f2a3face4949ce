#pragma once
// Private to engine/ik: where a solver finds its character's bones.

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

/// The animator of the character a solver belongs to: on its object, above it or below it, in that order.
inline Animator* CharacterAnimator(const Component& solver) {
  GameObject* go = solver.GetGameObject();
  if (Animator* a = go->GetComponentInParent<Animator>()) return a;
  return go->GetComponentInChildren<Animator>(true);
}

/// CharacterAnimator, found once and kept in `cache` while it lives.
inline Animator* CharacterAnimator(const Component& solver, Ref<Animator>& cache) {
  if (Animator* a = cache.Get()) return a;
  Animator* a = CharacterAnimator(solver);
  cache = a;
  return a;
}

}  // namespace engine
