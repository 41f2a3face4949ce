#pragma once
// What one hit does to its victim. The attack state owns the record of its swing and hands the hit box
// a shared reference to it, so the receiver reads the values the attack set when it was entered.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

struct HitData {
  /// Health removed by one hit.
  float Damage = 0;
  /// The attacker's animator (set when the attack state is entered).
  engine::Ref<engine::Animator> Enemy;
  /// Animator state the victim cross-fades into when hit.
  std::string DamageAnimation;
  /// Seconds the victim ignores further hits (computed when the attack state is entered).
  float RecoverTime = 0;
  /// Seconds both animators run at half speed after the hit.
  float hitPause = 0.1f;
  /// Use RecoveTimeOverride instead of the hit window's length for RecoverTime.
  bool overrideRecoverTime = false;
  /// Seconds; see overrideRecoverTime.
  float RecoveTimeOverride = 0;

  float HitPause() const { return hitPause; }

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
