#pragma once
// Hand placement for an action, on a hand-target rig: points the full-body solver's hand effectors at the
// rig's hand targets and raises or lowers their weights, gives the hand posers their finger pose, and
// starts or stops the rig's follow motion (TransformPositionLerp on the same object). ActionTrigger
// switches it at the start and end of an action; with Manual off, enabling and disabling switch it.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ik/FullBodyBipedIK.h"
#include "engine/ik/HandPoser.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class TransformPositionLerp;

class StateIK final : public engine::Behaviour {
 public:
  bool Manual = true;
  bool IsPlayer = false;
  engine::Ref<engine::FullBodyBipedIK> Body;
  bool EffectPostion = true;
  bool EffectRotation = false;
  engine::Ref<engine::Transform> RightHand;
  engine::Ref<engine::Transform> LeftHand;
  engine::Ref<engine::HandPoser> RightHandPoser;
  engine::Ref<engine::HandPoser> LeftHandPoser;
  engine::Ref<engine::Transform> RightHandPoseTransfrom;
  engine::Ref<engine::Transform> LeftHandPoseTransForm;
  engine::Ref<TransformPositionLerp> m_lerp;
  engine::Vec3 DefaultPos{0};
  engine::Quat DefaultRot = engine::math::Identity();

  /// Hand placement on (true) or off; weights jump to 1 or 0.
  void SetIk(bool status);
  /// Off, and the rig back where it stood at creation.
  void Reset();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
