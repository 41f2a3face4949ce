/*
 * Makes an object follow a bone of an animated character. StartLerp settles the character and the
 * parent and resets the ramp; TickUpdate then pulls the object towards the bone at a rate that
 * grows over the first second. While LerpPosition is false or there is no character, a tick
 * changes nothing.
 */
#include "game/story/TransformPositionLerp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"

namespace Tavik {

namespace {
// Past this the rate has long stopped growing; the timer is left alone so that it cannot grow without
// bound in a long level.
constexpr float kRampEnd = 100;
constexpr float kFullRate = 1000;
}  // namespace

void TransformPositionLerp::OnEnable() { AddUpdate(); }

void TransformPositionLerp::OnDisable() { RemoveUpdate(); }

void TransformPositionLerp::StartLerp(bool value) {
  // The player's animator is fetched at the first start that finds none set, and kept for later
  // ones.
  if (IsPlayer && !m_Animator)
    if (GameManager* gm = GameManager::Instance()) m_Animator = gm->Player;
  LerpPosition = value;
  engine::Transform* self = GetTransform();
  engine::Animator* character = m_Animator.Get();
  if (MakeChild) {
    if (value) {
      // Saved before the object moves under the character, because StartLerp(false) returns it to
      // this parent.
      currentParent = self->GetParent();
      if (character) self->SetParent(character->GetTransform(), true);
    } else if (engine::Transform* parent = currentParent.Get()) {
      self->SetParent(parent, true);
    }
  }
  // Comes after the MakeChild step, so with both flags set the object ends up under the bone, if
  // the character has it.
  if (MakeChildOfBone && character)
    if (engine::Transform* bone = character->GetBoneTransform(BoneToFollow)) self->SetParent(bone, true);
  speed = 0;
  PositionLerpTimer = 0;
}

void TransformPositionLerp::TickUpdate() {
  engine::Animator* character = m_Animator.Get();
  if (!character || !LerpPosition) return;
  const float dt = engine::Time::DeltaTime();
  PositionLerpTimer += dt;
  // The rate follows the elapsed seconds up to a cap: 20 after 0.02 s, 500 after 0.5 s, 1000 from
  // 1 s on.
  if (PositionLerpTimer < kRampEnd) speed = kFullRate * engine::math::Clamp01(PositionLerpTimer);
  engine::Transform* self = GetTransform();
  if (engine::Transform* bone = character->GetBoneTransform(BoneToFollow)) {
    // The offset lies along the object's own axes, using the rotation it had before the update
    // below.
    const engine::Vec3 target = bone->GetPosition() + self->GetRotation() * PositionOffset;
    // With frames of 0.02 s the first tick covers 0.4 of the gap (0.02 × 20) and the second 0.8;
    // the third would give 1.2, which the clamp turns into 1, landing on the target.
    self->SetPosition(engine::math::Lerp(self->GetPosition(), target, engine::math::Clamp01(dt * speed)));
  }
  // The rotation is set outright, without easing, from the character's root rather than the bone,
  // so it applies even when the bone is not found.
  self->SetRotation(character->GetTransform()->GetRotation() * engine::math::Euler(RotationOffset));
}

void TransformPositionLerp::Register(engine::reflect::Registry& r) {
  r.Component<TransformPositionLerp>("Tavik::TransformPositionLerp")
      .Field("IsPlayer", &TransformPositionLerp::IsPlayer)
      .Field("MakeChild", &TransformPositionLerp::MakeChild)
      .Field("MakeChildOfBone", &TransformPositionLerp::MakeChildOfBone)
      .Field("m_Animator", &TransformPositionLerp::m_Animator)
      .Field("BoneToFollow", &TransformPositionLerp::BoneToFollow)
      .Field("PositionOffset", &TransformPositionLerp::PositionOffset)
      .Field("RotationOffset", &TransformPositionLerp::RotationOffset)
      .Field("LerpPosition", &TransformPositionLerp::LerpPosition)
      .Field("PositionLerpTimer", &TransformPositionLerp::PositionLerpTimer)
      .Field("currentParent", &TransformPositionLerp::currentParent)
      .Field("speed", &TransformPositionLerp::speed)
      .Method("StartLerp", &TransformPositionLerp::StartLerp);
}

}  // namespace Tavik
