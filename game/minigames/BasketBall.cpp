/*
 * Runs the throw as a cycle between a power meter and an animation. Update starts the SliderValue
 * routine when the meter may run and none is under way; BasketButton clears BallThrow, which halts
 * the meter, and starts the throw state. The animation's events then have to call ForceToBall,
 * which launches a copy with the halted meter's value, and GetBall, which readies the next throw.
 * BallThrow, stopCourtine, balls1 and Downabutton carry the state between these steps.
 */
#include "game/minigames/BasketBall.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "game/frame/GameManager.h"
#include "game/minigames/MinigameSupport.h"

namespace {

constexpr double kMeterStep = 0.07;     ///< seconds per whole step of the meter
constexpr double kMeterRestart = 2;     ///< seconds from a release until the meter runs again
constexpr float kThrowFade = 0.1f;      ///< cross-fade into the throw, seconds of fixed time
constexpr float kPalmReach = 0.07f;     ///< metres from the wrists towards the fingers, where the ball sits

// The cast drops the decimals std::to_string would print for a float: 14 gives "14", not
// "14.000000".
std::string PowerText(float power) { return std::to_string(static_cast<int>(power)); }

}  // namespace

engine::Animator* BasketBall::FindAnimator() const {
  if (auto* own = GetGameObject()->GetComponent<engine::Animator>()) return own;
  Tavik::GameManager* frame = Tavik::GameManager::Instance();
  return frame ? frame->Player.Get() : nullptr;
}

void BasketBall::Start() {
  balls1 = true;
  BallThrow = true;
  TotalBalls = kBalls;
  engine::Animator* animator = FindAnimator();
  m_Animator = animator;
  if (!animator) {
    engine::Log::Error("BasketBall '" + GetName() + "': no animator to throw with (none here, and no player)");
    return;
  }
  // The flag is kept because OnDestroy must remove the receiver only if it was added here, and
  // HoldBallInHand places the ball only for another object's animator.
  m_drivesOtherObject = animator->GetGameObject() != GetGameObject();
  if (m_drivesOtherObject) animator->AddEventReceiver(*this);
}

void BasketBall::OnDestroy() {
  if (engine::Animator* animator = m_Animator.Get(); animator && m_drivesOtherObject)
    animator->RemoveEventReceiver(*this);
}

void BasketBall::Update() {
  // Fail refills TotalBalls and sets failed, so a count that reaches 0 again is not reported
  // twice.
  if (TotalBalls <= 0 && !failed) Fail();
  if (BallThrow && !stopCourtine && SLider.Get()) {
    StartCoroutine(SliderValue());
    stopCourtine = true;
  }
}

void BasketBall::LateUpdate() { HoldBallInHand(); }

void BasketBall::Fail() {
  minigame::ReportFailed("BasketBall '" + GetName() + "'");
  minigame::SetInputRigEnabled(false);
  TotalBalls = kBalls;
  failed = true;
}

// From 0 the meter climbs 14 steps, 14 x 0.07 = 0.98 s, and takes as long to fall. Back at 0 the
// routine ends and clears stopCourtine, which lets Update start the next sweep.
engine::Routine BasketBall::SliderValue() {
  // The slider is looked up again after each wait: the interface may go before the routine does.
  engine::Slider* meter = SLider.Get();
  // BallThrow is tested before each step, so a press leaves the value where it is. Stopped at 9
  // while rising, balls1 stays true and the next routine goes on to 10.
  while (meter && meter->value <= kFullPower && BallThrow && balls1) {
    meter->SetValue(meter->value + 1);
    co_await engine::WaitForSeconds(kMeterStep);
    meter = SLider.Get();
    if (meter && meter->value == kFullPower) balls1 = false;
  }
  // A routine started while balls1 is false skips the rising loop: stopped at 9 while falling, it
  // goes on to 8.
  while (meter && meter->value >= 0 && BallThrow && !balls1) {
    meter->SetValue(meter->value - 1);
    co_await engine::WaitForSeconds(kMeterStep);
    meter = SLider.Get();
    if (meter && meter->value == 0) {
      balls1 = true;
      stopCourtine = false;
    }
  }
}

void BasketBall::BasketButton() {
  if (Downabutton) return;
  BallThrow = false;
  stopCourtine = false;
  if (engine::Animator* animator = m_Animator.Get()) animator->CrossFadeInFixedTime(kThrowState, kThrowFade);
  Downabutton = true;
  // The ball is counted at the press, not at the release.
  --TotalBalls;
  ShowCount();
}

void BasketBall::ForceToBall() {
  const engine::GameObject* original = Ball.Get();
  if (!original) {
    engine::Log::Error("BasketBall '" + GetName() + "': no ball to throw");
  } else if (engine::GameObject* ball = engine::Instantiate(*original, ReleasePoint(), engine::math::Identity())) {
    // A copy of an inactive original has to be switched on before it can fly.
    ball->SetActive(true);
    const float power = Power();
    if (auto* body = ball->GetComponent<engine::Rigidbody>()) {
      body->useGravity = true;
      // At power 10 the impulse is (-10, 4.69, 0): the meter changes the strength, while the
      // direction stays the same.
      body->AddForce(ThrowImpulse(power), engine::ForceMode::Impulse);
    } else {
      engine::Log::Error("BasketBall '" + GetName() + "': the ball '" + original->GetName() + "' has no Rigidbody");
    }
    engine::Log::Info("BasketBall '" + GetName() + "': ball thrown at power " + PowerText(power));
  }
  // Reached even when the ball or its Rigidbody was missing, so a failed release still empties the
  // hand and schedules the meter's restart.
  minigame::SetActive(BallInHand, false);
  StartCoroutine(AgainTOMoveSlider());
}

engine::Routine BasketBall::AgainTOMoveSlider() {
  co_await engine::WaitForSeconds(kMeterRestart);
  // A second throw begun during the wait keeps the meter where it stopped until its own release.
  if (!Downabutton) BallThrow = true;
}

// Has to come before the wait begun by ForceToBall ends: AgainTOMoveSlider restarts the meter only
// if Downabutton is already cleared.
void BasketBall::GetBall() {
  minigame::SetActive(BallInHand, true);
  Downabutton = false;
}

float BasketBall::Power() const {
  const engine::Slider* meter = SLider.Get();
  return meter ? meter->value : 0;
}

engine::Vec3 BasketBall::ReleasePoint() const {
  const engine::GameObject* at = InstentiatePosition.Get();
  return (at ? at->GetTransform() : GetTransform())->GetPosition();
}

void BasketBall::ShowCount() { minigame::SetLabel(TotalBallsText, std::to_string(TotalBalls)); }

void BasketBall::HoldBallInHand() {
  engine::GameObject* ball = BallInHand.Get();
  const engine::Animator* animator = m_Animator.Get();
  // An inactive ball, as between ForceToBall and GetBall, is not moved.
  if (!m_drivesOtherObject || !ball || !animator || !ball->ActiveSelf()) return;
  const engine::Transform* left = animator->GetBoneTransform(engine::HumanBodyBones::LeftHand);
  const engine::Transform* right = animator->GetBoneTransform(engine::HumanBodyBones::RightHand);
  if (!left || !right) return;
  // Hand bones point their -y along the fingers: the ball sits just past the wrists, between the palms.
  const engine::Vec3 wrists = (left->GetPosition() + right->GetPosition()) * 0.5f;
  // The two finger directions are added and normalized to give one shared direction. With wrists
  // at x 0 and 0.2 and both hands' fingers along +z, the ball sits at x 0.1, 0.07 further along z.
  const engine::Vec3 fingers = engine::math::Normalize(left->GetRotation() * engine::Vec3{0, -1, 0} +
                                                       right->GetRotation() * engine::Vec3{0, -1, 0});
  ball->GetTransform()->SetPosition(wrists + fingers * kPalmReach);
}

void BasketBall::Register(engine::reflect::Registry& r) {
  r.Component<BasketBall>("BasketBall")
      .Field("SLider", &BasketBall::SLider)
      .Field("Ball", &BasketBall::Ball)
      .Field("InstentiatePosition", &BasketBall::InstentiatePosition)
      .Field("BallInHand", &BasketBall::BallInHand)
      .Field("TotalBallsText", &BasketBall::TotalBallsText)
      .Method("BasketButton", &BasketBall::BasketButton)
      .Method("ForceToBall", &BasketBall::ForceToBall)
      .Method("GetBall", &BasketBall::GetBall);
}
