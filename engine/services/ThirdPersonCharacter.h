#pragma once
// The stock third-person walker: moves and animates a humanoid body towards the move it is given each
// frame, the way a walk controller (an AI on a navmesh, a script) wants it. Each Move it
//   - finds the ground with a short ray below the feet (on `groundMask`, triggers ignored),
//   - turns the body about the world's up towards the move, faster the more the move is forward,
//   - jumps when asked on the ground, and adds extra gravity in the air,
//   - crouches by shortening its capsule, and stays down while a ceiling is too low to stand up,
//   - feeds the animator: "Forward" and "Turn" (damped over 0.1 s), "Crouch", "OnGround" and, in the
//     air, "Jump" (the vertical velocity); a parameter the controller does not have is left out.
// While grounded, an enabled walker sets the body's horizontal velocity from the animation's root
// motion, scaled by `moveSpeedMultiplier`; the body's fall stays physics'.
//
// It lives on the character's object beside its Animator, Rigidbody and CapsuleCollider, taken from
// the object when it wakes; without an Animator or Rigidbody it does nothing (and says so once). Keep
// the character's own colliders off `groundMask`. Move may be called on a disabled walker: it still
// turns and animates the body, and the root motion is then the animator's own (unscaled).

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace reflect {
class Registry;
}

class Animator;
class CapsuleCollider;
class Rigidbody;

class ThirdPersonCharacter final : public Behaviour {
 public:
  /// Degrees per second per radian of turn still to make, at full forward and standing.
  float movingTurnSpeed = 360;
  float stationaryTurnSpeed = 180;
  /// m/s upwards at a jump.
  float jumpPower = 6;
  /// Gravity in the air, in multiples of the world's.
  float gravityMultiplier = 2;
  /// Scales the root motion's velocity; 0 leaves the travelling to whatever else moves the object.
  float moveSpeedMultiplier = 1;
  /// Animator speed while grounded and moving.
  float animSpeedMultiplier = 1;
  /// Metres below the feet that still count as standing on the ground.
  float groundCheckDistance = 0.3f;
  /// The capsule's height (and centre height) while crouching, as a share of the standing one.
  float crouchHeightFactor = 0.5f;
  LayerMask groundMask = Physics::kDefaultRaycastLayers;

  /// One frame's move: a world-space velocity-like vector (lengths above 1 count as 1), whether to
  /// crouch and whether to jump.
  void Move(Vec3 move, bool crouch, bool jump);

  bool IsGrounded() const { return m_grounded; }
  bool IsCrouching() const { return m_crouching; }
  /// The move's forward part in the body's frame, -1..1.
  float ForwardAmount() const { return m_forwardAmount; }
  /// The move's heading from the body's forward, radians (positive to the right).
  float TurnAmount() const { return m_turnAmount; }
  Vec3 GroundNormal() const { return m_groundNormal; }

  void Awake() override;
  void OnAnimatorMove() override;

  static void Register(reflect::Registry& r);

 private:
  bool Ready();
  void CheckGround();
  void ApplyExtraTurnRotation();
  void HandleGroundedMovement(bool crouch, bool jump);
  void HandleAirborneMovement();
  void ScaleCapsule(bool crouch);
  bool HeadroomBlocked() const;
  void UpdateAnimator(Vec3 move);

  Ref<Animator> m_animator;
  Ref<Rigidbody> m_body;
  Ref<CapsuleCollider> m_capsule;
  float m_capsuleHeight = 0;  ///< standing
  Vec3 m_capsuleCenter{0};    ///< standing
  float m_checkDistance = 0;  ///< this frame's ground reach (shortened just after a jump)
  bool m_grounded = true;
  bool m_crouching = false;
  float m_forwardAmount = 0;
  float m_turnAmount = 0;
  Vec3 m_groundNormal = math::kUp;
  bool m_warned = false;
};

}  // namespace engine
