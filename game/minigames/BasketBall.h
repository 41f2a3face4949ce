#pragma once
// The basketball throw. A power meter (a slider whose range holds 0 to 14) sweeps up and down in whole
// steps while the thrower waits; the throw button stops it, counts the ball and plays the character's
// "Throw". At the throw's release (ForceToBall, an animation event) a copy of the ball flies off along
// the world's -x axis, rising, with an impulse of the meter's value; at its end (GetBall) the next ball
// is in the hand. The meter runs again 2 s after each release. When the tenth ball has gone the level's
// activity fails, once. Baskets are counted elsewhere (a ScorePoint on the hoop).
//
// On the thrower itself it plays that character's animator. Placed in a level instead, it plays the
// player's (the frame's Player), hears that animator's events and holds BallInHand between the
// player's hands.

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"

namespace engine::reflect {
class Registry;
}

class BasketBall final : public engine::Behaviour {
 public:
  engine::Ref<engine::Slider> SLider;  ///< the power meter: its value is the throw's power
  engine::Ref<engine::Animator> m_Animator;
  bool BallThrow = false;  ///< the meter may run
  /// Copied at each release (usually an inactive object of the scene, tagged "Football" to score).
  engine::Ref<engine::GameObject> Ball;
  engine::Ref<engine::GameObject> InstentiatePosition;
  engine::Ref<engine::GameObject> BallInHand;
  bool balls1 = false;  ///< the meter's direction: true rising
  bool stopCourtine = false;  ///< a sweep is under way
  int TotalBalls = 10;
  bool Downabutton = false;  ///< a throw is under way: the button is ignored
  engine::Ref<engine::RichText> TotalBallsText;
  bool failed = false;

  /// The throw button.
  void BasketButton();
  /// Releases a ball with the meter's power (the throw's release).
  void ForceToBall();
  /// Puts the next ball in the hand and accepts the button again (the throw's end).
  void GetBall();

  /// The impulse of a throw at meter value `power`, in world axes (N·s).
  static engine::Vec3 ThrowImpulse(float power) { return {-power, 0.469f * power, 0}; }
  /// The meter's value now (0 without a meter).
  float Power() const;
  /// Where the next ball starts: InstentiatePosition, or this object without it.
  engine::Vec3 ReleasePoint() const;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  static void Register(engine::reflect::Registry& r);

  static constexpr int kBalls = 10;
  static constexpr float kFullPower = 14;
  static constexpr const char* kThrowState = "Throw";

 private:
  engine::Routine SliderValue();
  engine::Routine AgainTOMoveSlider();

  /// The animator this plays: one on this object, else the frame's player.
  engine::Animator* FindAnimator() const;
  /// Keeps the ball in hand between the driven character's hands.
  void HoldBallInHand();
  void ShowCount();
  void Fail();

  bool m_drivesOtherObject = false;
};
