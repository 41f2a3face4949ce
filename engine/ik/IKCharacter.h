#pragma once
// Private to engine/ik: where a solver finds its character's bones.

#include "engine/anim/AnimatorWip.h"
#include "engine/core/GameObject.h"

namespace engine {

/// The animator of the character a solver belongs to: on its object, above it or below it, in that order.
inline Animator* CharacterAnimator(const Component& solver) {
  GameObject* go = solver.GetGameObject();
  if (Animator* a = go->GetComponentInParent<Animator>()) return a;
  return go->GetComponentInChildren<Animator>(true);
}

}  // namespace engine
