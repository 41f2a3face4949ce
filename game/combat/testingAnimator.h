#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

/// Plays the push animation of `ani` on request (scene event lists and buttons).
class testingAnimator final : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> ani;

  void Attack() {
    if (engine::Animator* a = ani.Get()) a->CrossFadeInFixedTime("Push", 0.1f);
  }

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
