/*
 * SetIk is the single switch: it fills in missing references, then drives the follow motion, the
 * hand effectors and the finger posers with the same on or off status. OnEnable, OnDisable and
 * Reset all go through it. Awake stores the rig's world pose, which Reset needs later.
 */
#include "game/player/StateIK.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"
#include "game/story/TransformPositionLerp.h"

namespace Tavik {

namespace {
// A weight whose flag is off is left untouched, so EffectPostion and EffectRotation should stay
// the same between switching on and off; otherwise a raised weight would not be lowered. The
// target stays assigned at weight 0.
void Place(engine::IKEffector& effector, engine::Transform* target, bool position, bool rotation, float weight) {
  effector.target = target;
  if (position) effector.positionWeight = weight;
  if (rotation) effector.rotationWeight = weight;
}

void Pose(engine::HandPoser* poser, engine::Transform* root, bool status) {
  if (!poser) return;
  // The root is set before the poser is enabled, so it never starts with the previous pose, and it
  // is cleared on the way out.
  poser->poseRoot = status ? root : nullptr;
  poser->SetEnabled(status);
}
}  // namespace

void StateIK::Awake() {
  DefaultPos = GetTransform()->GetPosition();
  DefaultRot = GetTransform()->GetRotation();
}

void StateIK::OnEnable() {
  if (!Manual) SetIk(true);
}

void StateIK::OnDisable() {
  if (!Manual) SetIk(false);
}

void StateIK::SetIk(bool status) {
  // Looked up on demand and then kept, so references assigned in data take precedence.
  if (!m_lerp) m_lerp = GetGameObject()->GetComponent<TransformPositionLerp>();
  if (IsPlayer && !Body)
    if (GameManager* gm = GameManager::Instance())
      if (engine::GameObject* player = gm->PlayerObject())
        Body = player->GetComponentInChildren<engine::FullBodyBipedIK>(true);
  if (TransformPositionLerp* follow = m_lerp.Get()) follow->StartLerp(status);
  const float x = status ? 1.0f : 0.0f;
  if (engine::FullBodyBipedIK* body = Body.Get()) {
    if (engine::Transform* left = LeftHand.Get())
      Place(body->solver.leftHandEffector, left, EffectPostion, EffectRotation, x);
    if (engine::Transform* right = RightHand.Get())
      Place(body->solver.rightHandEffector, right, EffectPostion, EffectRotation, x);
  }
  Pose(RightHandPoser.Get(), RightHandPoseTransfrom.Get(), status);
  Pose(LeftHandPoser.Get(), LeftHandPoseTransForm.Get(), status);
}

void StateIK::Reset() {
  // Follow motion is switched off before the pose is restored, so that the rig is not put back
  // while still told to follow.
  SetIk(false);
  GetTransform()->SetPositionAndRotation(DefaultPos, DefaultRot);
}

void StateIK::Register(engine::reflect::Registry& r) {
  r.Component<StateIK>("Tavik::StateIK")
      .Field("Manual", &StateIK::Manual)
      .Field("IsPlayer", &StateIK::IsPlayer)
      .Field("Body", &StateIK::Body)
      .Field("EffectPostion", &StateIK::EffectPostion)
      .Field("EffectRotation", &StateIK::EffectRotation)
      .Field("RightHand", &StateIK::RightHand)
      .Field("LeftHand", &StateIK::LeftHand)
      .Field("RightHandPoser", &StateIK::RightHandPoser)
      .Field("LeftHandPoser", &StateIK::LeftHandPoser)
      .Field("RightHandPoseTransfrom", &StateIK::RightHandPoseTransfrom)
      .Field("LeftHandPoseTransForm", &StateIK::LeftHandPoseTransForm)
      .Field("m_lerp", &StateIK::m_lerp)
      .Method("SetIk", &StateIK::SetIk)
      .Method("Reset", &StateIK::Reset);
}

}  // namespace Tavik
