#pragma once
// Cross-fades the animator of its object into a named state, from scene event lists.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine::reflect {
class Registry;
}

class CrossFadeAnimation final : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> anim;
  float delayTime = 0.1f;  ///< seconds of fixed time the fade takes

  void PlayString(std::string str);

  void Start() override;

  static void Register(engine::reflect::Registry& r);
};
