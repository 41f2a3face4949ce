#pragma once
// The damage receiver of every fighter, the player and the computer-controlled ones alike. A hit plays
// the damage reaction, removes health, turns the fighter to its attacker, makes it ignore further hits
// for the hit's recovery time, runs both fighters' animations at half speed for the hit pause and shakes
// the camera. Two bars show health as a fraction of a fixed 100: the fill of `HealthBar` at once, and
// `DamageBar` trailing after it. A fighter dies (for good) when health reaches `MinHealth` while
// `HealthBar` is set; the player's death fails the current activity three seconds later.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/combat/IDamageAble.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class CharacterHealth final : public engine::Behaviour, public IDamageAble {
 public:
  /// Animator state and bool the death plays and sets; the enemy AI stops on "isdead".
  static constexpr const char* kDeadState = "Dead";
  static constexpr const char* kDeadParameter = "isdead";
  /// Set on every hit; it blocks new attacks until the animator graph clears it.
  static constexpr const char* kDamageParameter = "DamageReceiving";
  /// Seconds of the cross-fades into the damage reaction and into death.
  static constexpr float kFade = 0.1f;
  /// The bars show currentHealth over this, not over MaxHealth.
  static constexpr float kBarScale = 100;
  /// Seconds of scaled time before the trailing bar starts moving, and of its move.
  static constexpr float kTrailDelay = 0.5f;
  static constexpr float kTrailDuration = 1;
  /// Animation speed of both fighters during the hit pause.
  static constexpr float kHitPauseSpeed = 0.5f;
  /// Seconds of scaled time between the player's death and the failed activity.
  static constexpr float kFailDelay = 3;

  /// Health at start.
  float MaxHealth = 100;
  /// The fighter dies when health is at or below this (and HealthBar is set).
  float MinHealth = 0;
  /// The player's health: its death fails the activity.
  bool IsPlayer = false;
  /// Invoked once, at death.
  engine::reflect::EventList OnDead;
  /// Invoked after every hit taken.
  engine::reflect::EventList OnDamage;
  /// The animator on this object, taken at start.
  engine::Ref<engine::Animator> m_Animator;
  /// Not clamped: it may fall below MinHealth and below zero.
  float currentHealth = 100;
  /// The trailing bar, moved to the new health after a delay.
  engine::Ref<engine::Slider> DamageBar;
  /// The bar whose fill follows health at once. Death is only possible while it is set.
  engine::Ref<engine::Image> HealthBar;
  bool IsDead = false;
  /// Inside the recovery time of the last hit: hits are ignored.
  bool Recovering = false;

  void Start() override;

  /// Applies one hit unless the fighter is dead or recovering. Reads `Data` during the call only.
  void Damage(const HitData& Data) override;
  /// Sets the immediate bar's fill and schedules AnimateHealth after kTrailDelay seconds.
  void ReduceHealth();
  /// Moves the trailing bar to the current health over kTrailDuration seconds; a later call replaces a
  /// move still running.
  void AnimateHealth();
  /// Fails the current activity through the ActivityManager.
  void ActivityFailed();

  static void Register(engine::reflect::Registry& r);

 private:
  void HealthLose(float Dmg);
  void Die();
  engine::Routine RecoverTime(float recoveryTime);
  engine::Routine HitPauseTime(float pauseTime, engine::Ref<engine::Animator> enemy);
};

}  // namespace Tavik
