#pragma once
// Forwards two animation events of a level's fade animation: the scene's fade, and switching the touch
// blocking of the interface's controls.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/frame/AnimatorSeam.h"

namespace engine::reflect {
class Registry;
}

class fadeimage final : public engine::Behaviour {
 public:
  engine::Ref<Tavik::AnimatorComponent> m_animator;

  void DoFading();
  void CanvasGrupRay();

  static void Register(engine::reflect::Registry& r);
};
