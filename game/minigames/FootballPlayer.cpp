/*
 * Runs a repeating kick: stop the aim, play the animation, launch a copy of the ball, then reset
 * after a wait. KickButton does the first two steps, and the animation has to call KickBall for
 * the launch. KickBall starts the GetBallandButtton routine, which brings back the button, the
 * resting ball and the swinging arrow. The arrow's paused rotation is what carries the aim from
 * the press to the launch.
 */
#include "game/minigames/FootballPlayer.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/TweenAnimation.h"
#include "game/frame/GameManager.h"
#include "game/minigames/MinigameSupport.h"

namespace {

constexpr float kKickFade = 0.1f;   ///< cross-fade into the kick, seconds of fixed time
constexpr double kNextBall = 3;     ///< seconds from a kick until the next ball lies on the spot

}  // namespace

void FootballPlayer::Start() {
  if (!m_animator.Get())
    if (Tavik::GameManager* frame = Tavik::GameManager::Instance()) m_animator = frame->Player;
  engine::Animator* animator = m_animator.Get();
  if (!animator) {
    engine::Log::Error("FootballPlayer '" + GetName() + "': no animator to kick with (none set, and no player)");
    return;
  }
  // Events are also taken from an animator that was set by hand, as long as it sits on another
  // object.
  if (animator->GetGameObject() != GetGameObject()) {
    animator->AddEventReceiver(*this);
    // Remembered apart from m_animator, a public field that may be changed later, so OnDestroy
    // removes the receiver from the animator it was added to.
    m_listenedTo = animator;
  }
}

void FootballPlayer::OnDestroy() {
  if (engine::Animator* animator = m_listenedTo.Get()) animator->RemoveEventReceiver(*this);
}

// Does nothing without an arrow or a TweenAnimation on it; the kick itself still works.
void FootballPlayer::SetAimSwinging(bool swinging) {
  engine::GameObject* arrow = Arrow.Get();
  auto* tweens = arrow ? arrow->GetComponent<engine::TweenAnimation>() : nullptr;
  if (!tweens) return;
  if (swinging)
    tweens->DOPlayById(kAimTween);
  else
    tweens->DOPauseById(kAimTween);
}

void FootballPlayer::KickButton() {
  SetAimSwinging(false);
  if (engine::Animator* animator = m_animator.Get()) animator->CrossFadeInFixedTime(kKickState, kKickFade);
  // Hiding the button keeps a second press out until the routine shows it again.
  if (engine::Button* button = KickButton1.Get()) button->GetGameObject()->SetActive(false);
}

void FootballPlayer::KickBall() {
  minigame::SetActive(fakefootball, false);
  const engine::GameObject* original = Fooball.Get();
  const engine::GameObject* spot = FootballSpwanPos.Get();
  // Without FootballSpwanPos the ball starts at this object's own position.
  const engine::Vec3 at = (spot ? spot->GetTransform() : GetTransform())->GetPosition();
  if (!original) {
    engine::Log::Error("FootballPlayer '" + GetName() + "': no ball to kick");
  } else if (engine::GameObject* ball = engine::Instantiate(*original, at, engine::math::Identity())) {
    ball->SetActive(true);
    const engine::GameObject* arrow = Arrow.Get();
    // Must come before the forward impulse, which is applied in the ball's own axes; without an
    // arrow the copy keeps the identity rotation.
    if (arrow) ball->GetTransform()->SetRotation(arrow->GetTransform()->GetLocalRotation());
    // Example: with Forward() at (0, 0, 1) and the arrow turned 30 degrees about y, the 20 splits
    // into 10 along x and about 17.3 along z.
    if (auto* body = ball->GetComponent<engine::Rigidbody>()) {
      // The forward impulse is taken in the ball's axes, so the arrow's turn aims it; the lift is the world's.
      body->AddRelativeForce(GetTransform()->Forward() * kForwardImpulse, engine::ForceMode::Impulse);
      body->AddForce(GetTransform()->Up() * kLiftImpulse, engine::ForceMode::Impulse);
    } else {
      engine::Log::Error("FootballPlayer '" + GetName() + "': the ball '" + original->GetName() + "' has no Rigidbody");
    }
  }
  // Started even when no ball could be launched; otherwise the button would stay hidden and the
  // arrow still.
  StartCoroutine(GetBallandButtton());
}

engine::Routine FootballPlayer::GetBallandButtton() {
  co_await engine::WaitForSeconds(kNextBall);
  // The references are read after the wait, so an object that has gone by then is skipped.
  if (engine::Button* button = KickButton1.Get()) button->GetGameObject()->SetActive(true);
  if (engine::ParticleEffect* dust = Dustparticles.Get()) dust->Play();
  minigame::SetActive(fakefootball, true);
  SetAimSwinging(true);
}

void FootballPlayer::Register(engine::reflect::Registry& r) {
  r.Component<FootballPlayer>("FootballPlayer")
      .Field("Arrow", &FootballPlayer::Arrow)
      .Field("m_animator", &FootballPlayer::m_animator)
      .Field("Fooball", &FootballPlayer::Fooball)
      .Field("KickButton1", &FootballPlayer::KickButton1)
      .Field("FootballSpwanPos", &FootballPlayer::FootballSpwanPos)
      .Field("fakefootball", &FootballPlayer::fakefootball)
      .Field("Dustparticles", &FootballPlayer::Dustparticles)
      .Method("KickButton", &FootballPlayer::KickButton)
      .Method("KickBall", &FootballPlayer::KickBall);
}
