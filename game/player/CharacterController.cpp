/*
 * Turns a world-space move and a jump flag into ground state, body rotation, animator values and
 * rigid body velocity. Start finds the components. Move checks the ground, takes the grounded or
 * airborne branch, derives the forward and turn amounts and then runs the steps that use them.
 * OnAnimatorMove reads the amounts Move left in the fields and sets the horizontal velocity,
 * leaving the vertical part to gravity and the jump. The ground check distances are shared state
 * that jumping and falling rewrite.
 */
#include "game/player/CharacterController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Registry.h"

namespace Tavik {

using engine::Vec3;
namespace math = engine::math;

namespace {
constexpr float kAnimatorDamping = 0.1f;  // seconds, for the damped animator floats
constexpr float kCrossFade = 0.1f;        // seconds of fixed time
// Replaces both ground check distances while the body is airborne and not falling.
constexpr float kRisingCheckDistance = 0.01f;
// Largest forward amount that still picks the standing landing; above it the running one is used.
constexpr float kLandingMoveThreshold = 0.1f;
// Forward amount at which OnAnimatorMove switches from the walk speed to the run range.
constexpr float kRunThreshold = 0.75f;
constexpr float kLeanSpeed = 5;
constexpr float kGrounderWeightSpeed = 2;  // per second
constexpr float kAirGrounderWeight = 0.5f;
}  // namespace

void CharacterController::Start() {
  engine::GameObject* go = GetGameObject();
  m_Animator = go->GetComponent<engine::Animator>();
  m_Rigidbody = go->GetComponent<engine::Rigidbody>();
  m_GrounderIK = go->GetComponentInChildren<engine::GrounderFBBIK>(true);
  if (engine::Rigidbody* body = m_Rigidbody.Get()) {
    body->useGravity = true;
    // Physics may not rotate the body; its heading changes through the transform in
    // ApplyExtraTurnRotation.
    body->constraints = engine::RigidbodyConstraints::FreezeRotation;
  }
  m_Transform = GetTransform();
  // A jump overwrites the working distances, so the scene's values are kept here for
  // HandleAirborneMovement to restore.
  m_OrigGroundCheckDistance = m_GroundCheckDistance;
  m_OrigGroundCheckOffsetDistance = m_GroundCheckDistanceOffset;
  if (!m_Grounder) engine::Log::Error("There is No Grounder Assign To this Object");
  // Without these the motor has nothing to move or to animate; it stands still rather than fail later.
  if (!m_Rigidbody) engine::Log::Error("CharacterController '" + GetName() + "': no Rigidbody on its object; it will not move");
  if (!m_Animator) engine::Log::Error("CharacterController '" + GetName() + "': no Animator on its object; it will not move");
}

void CharacterController::Move(Vec3 move, bool jump) {
  if (!m_Grounder || !m_Rigidbody || !m_Animator || !m_Transform) return;
  engine::Transform& body = *m_Transform;
  // The flag was read from the animator at the end of the previous Move, so it takes effect one
  // call later.
  if (Interacting) move = Vec3(0);
  // With no input the direction is the body's own forward, which makes the sharp turn angle zero.
  m_MoveDirection = math::Magnitude(move) == 0 ? body.Forward() : move;
  // Only longer moves are shortened, so a half-pushed stick of length 0.5 keeps its half strength.
  if (math::Magnitude(move) > 1) move = math::Normalize(move);
  // In the body's frame z is forward and x is right. A unit move 60 degrees to the right gives x
  // 0.87 and z 0.5, hence forward 0.5, run 50 and turn 1.05 radians.
  const Vec3 local = body.InverseTransformDirection(move);

  // This comes before the other steps because they read m_IsGrounded; a jump in the grounded
  // branch clears it again for the rest of the call.
  m_IsGrounded = m_Grounder->Grounded(body, m_GroundCheckDistance, m_GroundCheckDistanceOffset, GroundMask, this);
  if (m_IsGrounded)
    HandleGroundedMovement(jump);
  else
    HandleAirborneMovement();

  CanMoveForward = ForwardClear(body.Forward());
  m_ForwardAmount = CanMoveForward ? local.z : 0.0f;
  m_RunAmount = 100 * math::Clamp01(m_ForwardAmount);
  // Taken from the move and not from m_ForwardAmount, so a character blocked in front can still
  // turn away.
  m_TurnAmount = std::atan2(local.x, local.z);

  ApplyExtraTurnRotation();
  UpdateSharpTurnAngle();
  Lean(local);
  UpdateAnimator(local);
  UpdateGrounderWeight();
  UpdateConstraints();
}

void CharacterController::HandleGroundedMovement(bool jump) {
  if (!jump) return;
  m_Animator->CrossFadeInFixedTime(kJumpState, kCrossFade);
  // Zero-length ground rays find nothing: the next check cannot pull the body back down.
  m_GroundCheckDistance = 0;
  m_GroundCheckDistanceOffset = 0;
  engine::Rigidbody& rb = *m_Rigidbody;
  // The last grounded Move froze the vertical position, which would hold the body down against the
  // jump velocity.
  rb.constraints = rb.constraints & ~engine::RigidbodyConstraints::FreezePositionY;
  const Vec3 v = rb.GetVelocity();
  rb.SetVelocity({v.x, m_JumpPower, v.z});
  m_IsGrounded = false;
  m_Animator->applyRootMotion = false;
}

void CharacterController::HandleAirborneMovement() {
  engine::Rigidbody& rb = *m_Rigidbody;
  // An acceleration, so that with the body's own gravity the total is the multiple whatever the mass.
  const Vec3 gravity = engine::Physics::GetGravity();
  // With a multiplier of 2 and gravity of -9.81 this adds another -9.81, and with 1 it adds
  // nothing.
  rb.AddForce(gravity * m_GravityMultiplier - gravity, engine::ForceMode::Acceleration);
  // Falling brings back the full distances so the landing is found; while rising, the short ones
  // keep the ground just left from counting.
  if (rb.GetVelocity().y < 0) {
    m_GroundCheckDistance = m_OrigGroundCheckDistance;
    m_GroundCheckDistanceOffset = m_OrigGroundCheckOffsetDistance;
  } else {
    m_GroundCheckDistance = kRisingCheckDistance;
    m_GroundCheckDistanceOffset = kRisingCheckDistance;
  }
}

bool CharacterController::ForwardClear(Vec3 direction) const {
  // A distance of zero, the default, turns the check off and the way always counts as clear.
  if (!(ForwarCastDistance > 0)) return true;
  const Vec3 origin = m_Transform->GetPosition() + Vec3(0, ForwarCastHeight, 0);
  return !engine::Physics::Raycast(origin, direction, ForwarCastDistance, ForwardMask, engine::QueryTriggerInteraction::Ignore);
}

// The turn rate is proportional to the angle still to go, so the body slows as it lines up.
// Standing, with the default 180 and a move straight to the right (1.57 radians), it turns at
// about 283 degrees per second.
void CharacterController::ApplyExtraTurnRotation() {
  const float turnSpeed = math::Lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, math::Clamp01(m_ForwardAmount));
  m_Transform->Rotate({0, m_TurnAmount * turnSpeed * engine::Time::DeltaTime(), 0}, true);
}

void CharacterController::UpdateSharpTurnAngle() {
  const Vec3 forward = m_Transform->Forward();
  float a = (std::atan2(m_MoveDirection.x, m_MoveDirection.z) - std::atan2(forward.x, forward.z)) * engine::kRadToDeg;
  // Wraps the difference into 0 to 360, and the next step into -180 to 180. A move heading of -170
  // against a forward of 170 gives -340, which becomes 20, the short way round.
  a = math::Clamp(a - std::floor(a / 360) * 360, 0.0f, 360.0f);
  if (a > 180) a -= 360;
  m_AngleDiff = a;
}

// Tilts only the visible model, never the body. In the air the last tilt stays. Each call covers a
// share of the remaining angle: a frame of 0.02 s covers a tenth.
void CharacterController::Lean(Vec3 localMove) {
  engine::Animator* model = m_Character.Get();
  if (!m_IsGrounded || !model) return;
  engine::Transform* t = model->GetTransform();
  const engine::Quat target =
      math::Euler({localMove.z * m_LeanAngle * math::Clamp01(m_RunAmount), 0, -localMove.x * m_LeanAngle});
  t->SetLocalRotation(math::Slerp(t->GetLocalRotation(), target, engine::Time::DeltaTime() * kLeanSpeed));
}

void CharacterController::UpdateAnimator(Vec3 localMove) {
  engine::Animator& animator = *m_Animator;
  const float dt = engine::Time::DeltaTime();
  m_Jumping = animator.GetBool("Jumping");
  Interacting = animator.GetBool("Interacting");
  animator.SetFloat("Walk", m_ForwardAmount, kAnimatorDamping, dt);
  animator.SetFloat("Turn", m_TurnAmount, kAnimatorDamping, dt);
  animator.SetBool("OnGround", m_IsGrounded);
  animator.SetBool("CanMove", CanMoveForward);
  animator.SetFloat("JumpHeight", m_IsGrounded ? 0.0f : m_Rigidbody->GetVelocity().y, kAnimatorDamping, dt);
  animator.SetFloat("JumpForward", m_ForwardAmount, kAnimatorDamping, dt);
  // The landing state is chosen while the animator still reports the jump but the ground is found.
  // The name checks keep a landing state that is already current from being restarted.
  if (m_Jumping && m_IsGrounded) {
    const engine::AnimatorStateInfo state = animator.GetCurrentAnimatorStateInfo(0);
    if (m_ForwardAmount <= kLandingMoveThreshold) {
      if (!state.IsName(kLandState)) animator.CrossFadeInFixedTime(kLandState, kCrossFade);
    } else if (!state.IsName(kRunLandState)) {
      animator.CrossFadeInFixedTime(kRunLandState, kCrossFade);
    }
  }
  animator.SetFloat("AngleDeltaRad", m_AngleDiff * engine::kDegToRad);
  // The multiplier applies only to grounded movement; idle and airborne animation plays at normal
  // speed.
  animator.speed = m_IsGrounded && localMove != Vec3(0) ? m_AnimSpeedMultiplier : 1.0f;
}

void CharacterController::UpdateGrounderWeight() {
  engine::GrounderFBBIK* ik = m_GrounderIK.Get();
  if (!ik) return;
  // At 2 per second, the change between the ground weight of 1 and the air weight of 0.5 takes a
  // quarter of a second.
  ik->weight = math::MoveTowards(ik->weight, m_IsGrounded ? 1.0f : kAirGrounderWeight,
                                 kGrounderWeightSpeed * engine::Time::DeltaTime());
}

// Runs after the ground check and any jump, so the vertical freeze matches the final m_IsGrounded
// of this Move.
void CharacterController::UpdateConstraints() {
  engine::Rigidbody& rb = *m_Rigidbody;
  if (m_IsGrounded)
    rb.constraints = engine::RigidbodyConstraints::FreezeRotation | engine::RigidbodyConstraints::FreezePositionY;
  else
    rb.constraints = rb.constraints & ~engine::RigidbodyConstraints::FreezePositionY;
}

void CharacterController::OnAnimatorMove() {
  if (!m_Grounder || !m_Rigidbody || !m_Animator || !m_Transform) return;
  engine::Rigidbody& rb = *m_Rigidbody;
  const float dt = engine::Time::DeltaTime();
  const Vec3 forward = m_Transform->Forward();
  Vec3 horizontal;
  // The zero time step is caught here because the root motion branch divides by it.
  if (!m_IsGrounded || m_Jumping || dt == 0) {
    horizontal = forward * m_AirMovementSpeed * m_ForwardAmount;
  } else if (UseRootMotion) {
    // Root motion is a distance per frame, so dividing by the frame time gives a speed: 0.05 in
    // 0.02 s is 2.5 per second.
    horizontal = m_Animator->GetDeltaPosition() * m_MoveSpeedMultiplier / dt;
  } else {
    const float speed = m_ForwardAmount < kRunThreshold
                            ? m_WalkMovementSpeed
                            : math::Lerp(m_RunMovementSpeed.min, m_RunMovementSpeed.max, math::Clamp01(m_RunAmount));
    // The forward amount scales the speed again, so walking at 0.5 with the default speed of 2
    // moves at 1.
    horizontal = forward * speed * m_ForwardAmount;
  }
  // The vertical velocity is passed through unchanged, otherwise jumps and falls would be
  // cancelled here.
  rb.SetVelocity({horizontal.x, rb.GetVelocity().y, horizontal.z});
}

void CharacterController::Register(engine::reflect::Registry& r) {
  r.Component<CharacterController>("Tavik::CharacterController")
      .Field("m_Character", &CharacterController::m_Character)
      .Field("UseRootMotion", &CharacterController::UseRootMotion)
      .Field("m_WalkMovementSpeed", &CharacterController::m_WalkMovementSpeed)
      .Field("m_RunMovementSpeed", &CharacterController::m_RunMovementSpeed)
      .Field("m_MovingTurnSpeed", &CharacterController::m_MovingTurnSpeed)
      .Field("m_StationaryTurnSpeed", &CharacterController::m_StationaryTurnSpeed)
      .Field("m_JumpPower", &CharacterController::m_JumpPower)
      .Field("m_AirMovementSpeed", &CharacterController::m_AirMovementSpeed)
      .Field("m_MoveSpeedMultiplier", &CharacterController::m_MoveSpeedMultiplier)
      .Field("m_AnimSpeedMultiplier", &CharacterController::m_AnimSpeedMultiplier)
      .Field("m_LeanAngle", &CharacterController::m_LeanAngle)
      .Field("ForwardMask", &CharacterController::ForwardMask)
      .Field("ForwarCastHeight", &CharacterController::ForwarCastHeight)
      .Field("ForwarCastDistance", &CharacterController::ForwarCastDistance)
      .Field("m_Grounder", &CharacterController::m_Grounder)
      .Field("m_GravityMultiplier", &CharacterController::m_GravityMultiplier)
      .Field("m_GroundCheckDistance", &CharacterController::m_GroundCheckDistance)
      .Field("m_GroundCheckDistanceOffset", &CharacterController::m_GroundCheckDistanceOffset)
      .Field("GroundMask", &CharacterController::GroundMask);
}

}  // namespace Tavik
