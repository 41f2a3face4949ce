#pragma once
// The sneaking mini-game, on the sneaking character. While the finger is held the character sneaks from
// StartPoint to EndPoint with its detection box on (the watchers of the scene catch it through that
// box); letting go turns the box off and walks it back, and within 0.6 of StartPoint it is parked
// there (start pose, body collider and walker off, body kinematic). Reaching the "End" volume at the
// end point, it turns to EndPoint's facing, plays "Cheat" half a second later and, every frame it stays
// there, raises the cheating meter by 0.004 (the meter never goes down). A routine that finds the
// meter full 10 s after its rise fires `Complete`, which may therefore fire many times, also after the
// finger was lifted.
//
// The walking is done by AI (an AICharacterControl on the object that carries the character's body);
// the agent, walker, animator and body collider are taken from this object at start.

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/reflect/EventList.h"
#include "engine/services/ThirdPersonCharacter.h"
#include "engine/ui/Image.h"
#include "game/minigames/AICharacterControl.h"

namespace engine::reflect {
class Registry;
}

class SneakIn final : public engine::Behaviour {
 public:
  static constexpr float kSneakSpeed = 3;
  static constexpr float kReturnSpeed = 4;
  static constexpr float kParkDistance = 0.6f;
  static constexpr float kTurnRate = 15;  ///< slerp factor per second at the end point
  static constexpr float kCheatDelay = 0.5f;
  static constexpr float kMeterStep = 0.004f;
  static constexpr float kFullCheckDelay = 10;
  static constexpr float kTailWait = 0.4f;
  static constexpr const char* kEndTag = "End";

  /// The cheating meter, 0 empty to 1 full; read by the end zone.
  engine::Ref<engine::Image> CheatingImage;
  engine::Ref<AICharacterControl> AI;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::GameObject> StartPoint;
  /// The cheating spot; its local rotation is the facing taken there.
  engine::Ref<engine::GameObject> EndPoint;
  /// The finger is down: sneak forward.
  bool start_raycast = false;
  engine::Ref<engine::ThirdPersonCharacter> controller;
  bool goingback = false;
  engine::Ref<engine::Animator> anim;
  /// The body collider, on only while the character moves.
  engine::Ref<engine::CapsuleCollider> col;
  /// On only while the finger is down.
  engine::Ref<engine::BoxCollider> PlayerDetectionBox;
  /// At the end point and cheating.
  bool RotationOfPlayer = false;
  engine::reflect::EventList Complete;

  /// Puts the character at `t`'s position and rotation.
  void SetPosition(engine::GameObject* t);

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::reflect::Registry& r);

 private:
  void ReadPointer();
  void Drive();
  void ParkWhenHome();
  engine::Routine CheatingANI();
  engine::Routine CHeating();
  void SetBody(bool moving);
  void SetFlag(const char* name, bool value);
};
