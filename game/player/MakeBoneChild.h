#pragma once
// Attaches a prop to one bone of a character. The offset is a scene object placed near the world origin
// whose world pose becomes the prop's pose in the bone's frame.

#include "engine/anim/Animator.h"
#include "engine/anim/HumanBodyBones.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class MakeBoneChild final : public engine::Behaviour {
 public:
  bool IsPlayer = false;
  engine::Ref<engine::Animator> m_Animator;
  engine::HumanBodyBones BoneToFollow = engine::HumanBodyBones::RightHand;
  engine::Ref<engine::Transform> PositionRef;

  void MakeChild();

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
