#pragma once
// Makes an object (a held prop, a hand-target rig) follow one bone of a character with an offset. The
// approach rate grows from 0 to 1000 per second over the first second after following is switched on,
// so the object eases in and is then held rigidly on the bone. StateIK switches it.

#include "engine/anim/Animator.h"
#include "engine/anim/HumanBodyBones.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/frame/IUpdateOptimizer.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class TransformPositionLerp final : public engine::Behaviour, public IUpdateOptimizer {
 public:
  bool IsPlayer = false;
  bool MakeChild = false;        ///< while following, a child of the character's object
  bool MakeChildOfBone = false;  ///< a child of the bone whenever following is switched
  engine::Ref<engine::Animator> m_Animator;
  engine::HumanBodyBones BoneToFollow = engine::HumanBodyBones::RightHand;
  engine::Vec3 PositionOffset{0};  ///< in the object's own axes
  engine::Vec3 RotationOffset{0};  ///< Euler degrees, relative to the character's rotation
  bool LerpPosition = false;
  float PositionLerpTimer = 0;  ///< seconds since following was switched
  engine::Ref<engine::Transform> currentParent;
  float speed = 0;

  /// Switches following on or off (off stops the object where it is and gives back its parent).
  void StartLerp(bool value);
  void TickUpdate() override;

  void OnEnable() override;
  void OnDisable() override;

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
