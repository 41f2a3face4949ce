#pragma once
// The science fair's script: at start it hides the jump, attack and run controls, and the level's event
// lists call it when the player picks the girl up (the player's "GirlPick" and her "Holding") and to put
// her into the player's arms: at the interface's GirlPos anchor, as its child, so she is carried along.

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine::reflect {
class Registry;
}

class level8handler final : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> Girl;
  engine::Ref<engine::Animator> GirlAnim;

  void Start() override;
  void GriPickup();
  void GrilToBoyHand();

  static void Register(engine::reflect::Registry& r);
};
