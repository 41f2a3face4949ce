/*
 * Turns a held pointer into a walk to one point and its release into the walk back, by steering
 * the AI's target and switching components and animator flags. Update reads the pointer first,
 * then drives, then parks, so a press or release acts within the same frame. start_raycast picks
 * the direction, goingback stays set until the character is parked, and RotationOfPlayer, set by
 * the trigger, gates the turning and the meter.
 */
#include "game/minigames/SneakIn.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"

namespace {

void Enable(engine::Behaviour* behaviour, bool on) {
  if (behaviour) behaviour->SetEnabled(on);
}

}  // namespace

void SneakIn::Start() {
  engine::GameObject* self = GetGameObject();
  agent = self->GetComponent<engine::NavMeshAgent>();
  controller = self->GetComponent<engine::ThirdPersonCharacter>();
  anim = self->GetComponent<engine::Animator>();
  col = self->GetComponent<engine::CapsuleCollider>();
}

void SneakIn::Update() {
  ReadPointer();
  Drive();
  ParkWhenHome();
  if (!RotationOfPlayer) return;
  if (engine::GameObject* end = EndPoint.Get()) {
    engine::Transform* t = GetTransform();
    // The factor applies to the turn still left, so the motion eases out: at 60 frames a second it
    // is 15 / 60 = 0.25, a quarter of the remaining angle each frame.
    t->SetLocalRotation(engine::math::Slerp(t->GetLocalRotation(), end->GetTransform()->GetLocalRotation(),
                                            kTurnRate * engine::Time::DeltaTime()));
  }
  // One routine per frame at the spot: each adds its step at once, which is what makes the meter rise
  // by a step a frame.
  StartCoroutine(CHeating());
}

void SneakIn::ReadPointer() {
  if (engine::Input::GetMouseButtonDown(0)) {
    start_raycast = true;
    Enable(PlayerDetectionBox.Get(), true);
    engine::Log::Info("start raycast: True");
  }
  if (engine::Input::GetMouseButtonUp(0)) {
    start_raycast = false;
    Enable(PlayerDetectionBox.Get(), false);
    goingback = true;
    engine::Log::Info("start raycast: False");
    SetFlag("GoingBack", true);
  }
}

// Restates the full set of targets, flags and speed every frame instead of reacting to a change.
// Only the forward branch switches the collider, walker and body on; the way back leaves them on
// until ParkWhenHome switches them off.
void SneakIn::Drive() {
  AICharacterControl* ai = AI.Get();
  engine::NavMeshAgent* navAgent = agent.Get();
  if (start_raycast) {
    Enable(ai, true);
    Enable(col.Get(), true);
    Enable(controller.Get(), true);
    SetBody(true);
    if (ai) ai->SetTarget(EndPoint ? EndPoint->GetTransform() : nullptr);
    SetFlag("Sneak", true);
    if (navAgent) navAgent->speed = kSneakSpeed;
    return;
  }
  if (ai) ai->SetTarget(StartPoint ? StartPoint->GetTransform() : nullptr);
  SetFlag("Sneak", false);
  SetFlag("Cheat", false);
  // Update tests this right after parking, so the turning ends in this frame; waiting CHeating
  // routines see it at their next loop check and leave.
  RotationOfPlayer = false;
  if (navAgent) navAgent->speed = kReturnSpeed;
}

void SneakIn::ParkWhenHome() {
  engine::GameObject* start = StartPoint.Get();
  if (!goingback || !start) return;
  if (engine::math::Distance(GetTransform()->GetPosition(), start->GetTransform()->GetPosition()) > kParkDistance)
    return;
  SetPosition(start);
  Enable(col.Get(), false);
  Enable(controller.Get(), false);
  SetBody(false);
  SetFlag("GoingBack", false);
  goingback = false;
}

void SneakIn::SetPosition(engine::GameObject* t) {
  if (!t) return;
  const engine::Transform* place = t->GetTransform();
  GetTransform()->SetPositionAndRotation(place->GetPosition(), place->GetRotation());
  // The agent carries the character: moved along with it, it would keep its pace and carry it on past
  // the spot. Warped, it stands there.
  if (engine::NavMeshAgent* navAgent = agent.Get(); navAgent && navAgent->IsOnNavMesh())
    navAgent->Warp(place->GetPosition());
}

void SneakIn::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag(kEndTag)) return;
  RotationOfPlayer = true;
  StartCoroutine(CheatingANI());
}

engine::Routine SneakIn::CheatingANI() {
  co_await engine::WaitForSeconds(kCheatDelay);
  // If the finger was lifted during the wait, Drive clears this flag again on its next run.
  SetFlag("Cheat", true);
}

engine::Routine SneakIn::CHeating() {
  // The meter is clamped to 1, so the loop goes on for as long as the character cheats.
  while (CheatingImage && CheatingImage->fillAmount <= 1 && RotationOfPlayer) {
    CheatingImage->fillAmount += kMeterStep;
    co_await engine::WaitForSeconds(kFullCheckDelay);
    // The image is checked again because it may have gone during the wait.
    if (CheatingImage && CheatingImage->fillAmount >= 1) Complete.Invoke();
  }
  co_await engine::WaitForSeconds(kTailWait);
}

void SneakIn::SetBody(bool moving) {
  const AICharacterControl* ai = AI.Get();
  if (!ai) return;
  if (auto* body = ai->GetGameObject()->GetComponent<engine::Rigidbody>()) body->isKinematic = !moving;
}

void SneakIn::SetFlag(const char* name, bool value) {
  if (engine::Animator* animator = anim.Get()) animator->SetBool(name, value);
}

void SneakIn::Register(engine::reflect::Registry& r) {
  r.Component<SneakIn>("SneakIn")
      .Field("CheatingImage", &SneakIn::CheatingImage)
      .Field("AI", &SneakIn::AI)
      .Field("agent", &SneakIn::agent)
      .Field("StartPoint", &SneakIn::StartPoint)
      .Field("EndPoint", &SneakIn::EndPoint)
      .Field("start_raycast", &SneakIn::start_raycast)
      .Field("controller", &SneakIn::controller)
      .Field("goingback", &SneakIn::goingback)
      .Field("anim", &SneakIn::anim)
      .Field("col", &SneakIn::col)
      .Field("PlayerDetectionBox", &SneakIn::PlayerDetectionBox)
      .Field("RotationOfPlayer", &SneakIn::RotationOfPlayer)
      .Field("Complete", &SneakIn::Complete)
      .Method("SetPosition", &SneakIn::SetPosition);
}
