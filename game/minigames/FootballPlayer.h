#pragma once
// The penalty kicker. The aiming arrow swings by its tween "SP"; the kick button freezes it, plays the
// character's "Kick" and hides itself. At the moment the foot meets the ball (KickBall, an animation
// event) the ball on the spot goes and a copy of the ball flies off, turned by the arrow: forward 20
// in its own axes and up 6. Three seconds later the next ball lies on the spot, with a puff of dust,
// the button is back and the arrow swings again.
//
// The kicker's directions are this object's. It plays m_animator; left empty, the player's (the frame's
// Player), whose animation events it then hears.

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/ui/Button.h"

namespace engine::reflect {
class Registry;
}

class FootballPlayer final : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Arrow;  ///< carries the tween "SP"; its local rotation aims the kick
  engine::Ref<engine::Animator> m_animator;
  engine::Ref<engine::GameObject> Fooball;  ///< copied at each kick; tagged "Football", with a Rigidbody
  engine::Ref<engine::Button> KickButton1;
  engine::Ref<engine::GameObject> FootballSpwanPos;
  engine::Ref<engine::GameObject> fakefootball;  ///< the ball resting on the spot between kicks
  engine::Ref<engine::ParticleEffect> Dustparticles;

  /// The kick button.
  void KickButton();
  /// The foot meets the ball.
  void KickBall();

  void Start() override;
  void OnDestroy() override;

  static void Register(engine::reflect::Registry& r);

  static constexpr float kForwardImpulse = 20;
  static constexpr float kLiftImpulse = 6;
  static constexpr const char* kKickState = "Kick";
  static constexpr const char* kAimTween = "SP";

 private:
  engine::Routine GetBallandButtton();
  void SetAimSwinging(bool swinging);

  engine::Ref<engine::Animator> m_listenedTo;  ///< an animator on another object whose events come here
};
