#include "engine/services/ThirdPersonCharacter.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"

namespace engine {

namespace {
constexpr float kAnimatorDamping = 0.1f;  // seconds
// The ground ray starts this far above the feet, so that feet sunk a little into the floor still find it.
constexpr float kRayLift = 0.1f;
// Just after a jump the ray reaches hardly below the feet, so that the floor left behind does not
// count as landing; it is long again once the body falls.
constexpr float kRisingCheckDistance = 0.01f;
}  // namespace

void ThirdPersonCharacter::Awake() {
  GameObject* go = GetGameObject();
  m_animator = go->GetComponent<Animator>();
  m_body = go->GetComponent<Rigidbody>();
  m_capsule = go->GetComponent<CapsuleCollider>();
  if (CapsuleCollider* capsule = m_capsule.Get()) {
    m_capsuleHeight = capsule->height;
    m_capsuleCenter = capsule->center;
  }
  // The walker turns the body itself; physics must not tip it over.
  if (Rigidbody* body = m_body.Get()) body->constraints = RigidbodyConstraints::FreezeRotation;
  m_checkDistance = groundCheckDistance;
}

bool ThirdPersonCharacter::Ready() {
  if (m_animator && m_body) return true;
  if (!m_warned)
    Log::Error("ThirdPersonCharacter '" + GetName() + "': needs an Animator and a Rigidbody on its object; it will not move");
  m_warned = true;
  return false;
}

void ThirdPersonCharacter::Move(Vec3 move, bool crouch, bool jump) {
  if (!Ready()) return;
  if (math::Magnitude(move) > 1) move = math::Normalize(move);
  CheckGround();
  // Along the ground: on a slope the move keeps its heading without pushing into or off the ground.
  const Vec3 local = GetTransform()->InverseTransformDirection(math::ProjectOnPlane(move, m_groundNormal));
  m_turnAmount = std::atan2(local.x, local.z);
  m_forwardAmount = local.z;
  ApplyExtraTurnRotation();
  if (m_grounded)
    HandleGroundedMovement(crouch, jump);
  else
    HandleAirborneMovement();
  ScaleCapsule(crouch);
  UpdateAnimator(move);
}

void ThirdPersonCharacter::CheckGround() {
  const Vec3 origin = GetTransform()->GetPosition() + Vec3(0, kRayLift, 0);
  RaycastHit hit;
  Animator& animator = *m_animator;
  if (Physics::Raycast(origin, -math::kUp, hit, kRayLift + m_checkDistance, groundMask,
                       QueryTriggerInteraction::Ignore)) {
    m_grounded = true;
    m_groundNormal = hit.normal;
    animator.applyRootMotion = true;
  } else {
    m_grounded = false;
    m_groundNormal = math::kUp;
    animator.applyRootMotion = false;
  }
}

void ThirdPersonCharacter::ApplyExtraTurnRotation() {
  // The animations turn little by themselves: the body is turned towards the move on top of them.
  const float turnSpeed = math::Lerp(stationaryTurnSpeed, movingTurnSpeed, math::Clamp01(m_forwardAmount));
  GetTransform()->Rotate({0, m_turnAmount * turnSpeed * Time::DeltaTime(), 0}, true);
}

void ThirdPersonCharacter::HandleGroundedMovement(bool crouch, bool jump) {
  m_checkDistance = groundCheckDistance;
  if (!jump || crouch || m_crouching) return;
  Rigidbody& body = *m_body;
  const Vec3 v = body.GetVelocity();
  body.SetVelocity({v.x, jumpPower, v.z});
  m_grounded = false;
  m_animator->applyRootMotion = false;
  m_checkDistance = kRisingCheckDistance;
}

void ThirdPersonCharacter::HandleAirborneMovement() {
  Rigidbody& body = *m_body;
  const Vec3 gravity = Physics::GetGravity();
  // An acceleration: with the body's own gravity the total is the multiple, whatever the mass.
  body.AddForce(gravity * gravityMultiplier - gravity, ForceMode::Acceleration);
  m_checkDistance = body.GetVelocity().y < 0 ? groundCheckDistance : kRisingCheckDistance;
}

void ThirdPersonCharacter::ScaleCapsule(bool crouch) {
  CapsuleCollider* capsule = m_capsule.Get();
  if (!capsule) {
    m_crouching = crouch && m_grounded;
    return;
  }
  // Standing up needs room above; under a low ceiling the walker stays down even when not asked to.
  const bool down = (crouch && m_grounded) || (m_crouching && HeadroomBlocked());
  if (down == m_crouching) return;
  m_crouching = down;
  capsule->height = down ? m_capsuleHeight * crouchHeightFactor : m_capsuleHeight;
  capsule->center = down ? m_capsuleCenter * crouchHeightFactor : m_capsuleCenter;
}

bool ThirdPersonCharacter::HeadroomBlocked() const {
  const CapsuleCollider& capsule = *m_capsule.Get();
  const Transform& t = *GetTransform();
  const float scale = t.GetLossyScale().y;
  const float radius = capsule.radius * 0.5f * scale;
  // The top of the standing capsule, tested a little inside so that the floor and the walls beside it
  // do not count.
  const float top = (m_capsuleCenter.y + m_capsuleHeight * 0.5f) * scale - radius;
  const float bottom = (m_capsuleCenter.y + m_capsuleHeight * crouchHeightFactor * 0.5f) * scale;
  if (top <= bottom) return false;
  const Vec3 probe = t.GetPosition() + Vec3(0, top, 0);
  return !Physics::OverlapSphere(probe, radius, groundMask, QueryTriggerInteraction::Ignore).empty();
}

void ThirdPersonCharacter::UpdateAnimator(Vec3 move) {
  Animator& animator = *m_animator;
  const float dt = Time::DeltaTime();
  if (animator.HasParameter("Forward")) animator.SetFloat("Forward", m_forwardAmount, kAnimatorDamping, dt);
  if (animator.HasParameter("Turn")) animator.SetFloat("Turn", m_turnAmount, kAnimatorDamping, dt);
  if (animator.HasParameter("Crouch")) animator.SetBool("Crouch", m_crouching);
  if (animator.HasParameter("OnGround")) animator.SetBool("OnGround", m_grounded);
  if (!m_grounded && animator.HasParameter("Jump")) animator.SetFloat("Jump", m_body->GetVelocity().y);
  animator.speed = m_grounded && math::Magnitude(move) > 0 ? animSpeedMultiplier : 1.0f;
}

void ThirdPersonCharacter::OnAnimatorMove() {
  Animator* animator = m_animator.Get();
  Rigidbody* body = m_body.Get();
  const float dt = Time::DeltaTime();
  if (!animator || !body || !m_grounded || dt <= 0) return;
  const Vec3 v = animator->GetDeltaPosition() * moveSpeedMultiplier / dt;
  body->SetVelocity({v.x, body->GetVelocity().y, v.z});
}

void ThirdPersonCharacter::Register(reflect::Registry& r) {
  r.Component<ThirdPersonCharacter>("engine::ThirdPersonCharacter")
      .Field("movingTurnSpeed", &ThirdPersonCharacter::movingTurnSpeed)
      .Field("stationaryTurnSpeed", &ThirdPersonCharacter::stationaryTurnSpeed)
      .Field("jumpPower", &ThirdPersonCharacter::jumpPower)
      .Field("gravityMultiplier", &ThirdPersonCharacter::gravityMultiplier)
      .Field("moveSpeedMultiplier", &ThirdPersonCharacter::moveSpeedMultiplier)
      .Field("animSpeedMultiplier", &ThirdPersonCharacter::animSpeedMultiplier)
      .Field("groundCheckDistance", &ThirdPersonCharacter::groundCheckDistance)
      .Field("crouchHeightFactor", &ThirdPersonCharacter::crouchHeightFactor)
      .Field("groundMask", &ThirdPersonCharacter::groundMask);
}

}  // namespace engine
