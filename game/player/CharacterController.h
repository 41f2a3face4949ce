#pragma once
// The motor of a humanoid character (the player, and the computer-controlled fighters): each frame it
// takes a world-space move and a jump flag, turns them into forward and turn amounts in the body's own
// frame, checks the ground with its Grounder, turns the body, leans the visible model, feeds the
// animator and, when the animator moves, sets the rigid body's horizontal velocity from the root motion
// or from fixed walk and run speeds. Without a Grounder it does nothing at all.
//
// Needs a Rigidbody and an Animator on its object. Rays of the ground check and of the forward check
// must not see the character's own colliders: keep them off GroundMask and ForwardMask.

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ik/GrounderFBBIK.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/AssetRef.h"
#include "game/frame/MinMax.h"
#include "game/player/Grounder.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class CharacterController final : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> m_Character;
  bool UseRootMotion = true;
  float m_WalkMovementSpeed = 2;
  MinMax m_RunMovementSpeed{2, 5};
  float m_MovingTurnSpeed = 360;
  float m_StationaryTurnSpeed = 180;
  float m_JumpPower = 12;
  float m_AirMovementSpeed = 5;
  float m_MoveSpeedMultiplier = 1;
  float m_AnimSpeedMultiplier = 1;
  float m_LeanAngle = 10;
  engine::LayerMask ForwardMask;
  float ForwarCastHeight = 0;
  float ForwarCastDistance = 0;
  engine::AssetRef<Grounder> m_Grounder;
  float m_GravityMultiplier = 2;
  float m_GroundCheckDistance = 0.2f;
  float m_GroundCheckDistanceOffset = 0.1f;
  engine::LayerMask GroundMask;
  engine::Ref<engine::Rigidbody> m_Rigidbody;
  engine::Ref<engine::Animator> m_Animator;
  bool m_IsGrounded = false;
  float m_TurnAmount = 0;     ///< radians
  float m_ForwardAmount = 0;
  float m_RunAmount = 0;      ///< 0..100
  float m_OrigGroundCheckDistance = 0;
  float m_OrigGroundCheckOffsetDistance = 0;
  float m_AngleDiff = 0;      ///< degrees, -180..180
  engine::Ref<engine::Transform> m_Transform;
  engine::Vec3 m_MoveDirection{0};
  engine::Ref<engine::GrounderFBBIK> m_GrounderIK;
  bool m_Jumping = false;
  bool CanMoveForward = true;
  bool Interacting = false;

  /// Once per frame: `move` in world space (any length; longer than 1 counts as 1), `jump` to jump
  /// when grounded.
  void Move(engine::Vec3 move, bool jump);
  /// Sets the horizontal velocity for this frame's animation (root motion or the fixed speeds).
  void OnAnimatorMove() override;
  void Start() override;

  static void Register(engine::reflect::Registry& r);

  /// The animator's state names the motor cross-fades to.
  static constexpr const char* kJumpState = "Jump";
  static constexpr const char* kLandState = "Land";
  static constexpr const char* kRunLandState = "RunLand";

 private:
  void HandleGroundedMovement(bool jump);
  void HandleAirborneMovement();
  bool ForwardClear(engine::Vec3 direction) const;
  void ApplyExtraTurnRotation();
  void UpdateSharpTurnAngle();
  void Lean(engine::Vec3 localMove);
  void UpdateAnimator(engine::Vec3 localMove);
  void UpdateGrounderWeight();
  void UpdateConstraints();
};

}  // namespace Tavik
