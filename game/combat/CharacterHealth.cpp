#include "game/combat/CharacterHealth.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/tween/Tweens.h"
#include "game/combat/HitData.h"
#include "game/frame/ActivityManager.h"
#include "game/frame/TavikMethods.h"
#include "game/player/CameraManager.h"

namespace Tavik {

namespace {

void SetSpeed(const engine::Ref<engine::Animator>& animator, float speed) {
  if (engine::Animator* a = animator.Get()) a->speed = speed;
}

// Both routines' last steps also run when a routine is stopped early because its fighter was
// deactivated or destroyed: otherwise the attacker would stay at half speed for good, and a fighter
// switched off mid-recovery would come back unhittable. They hold handles, not the component, since
// they may run while the fighter is being torn down.
struct FullSpeedOnExit {
  engine::Ref<engine::Animator> own;
  engine::Ref<engine::Animator> enemy;
  FullSpeedOnExit(engine::Ref<engine::Animator> o, engine::Ref<engine::Animator> e) : own(o), enemy(e) {}
  FullSpeedOnExit(const FullSpeedOnExit&) = delete;
  FullSpeedOnExit& operator=(const FullSpeedOnExit&) = delete;
  ~FullSpeedOnExit() {
    SetSpeed(own, 1);
    SetSpeed(enemy, 1);
  }
};

struct RecoveredOnExit {
  engine::Ref<CharacterHealth> health;
  explicit RecoveredOnExit(CharacterHealth* h) : health(h) {}
  RecoveredOnExit(const RecoveredOnExit&) = delete;
  RecoveredOnExit& operator=(const RecoveredOnExit&) = delete;
  ~RecoveredOnExit() {
    if (CharacterHealth* h = health.Get()) h->Recovering = false;
  }
};

}  // namespace

void CharacterHealth::Start() {
  m_Animator = GetGameObject()->GetComponent<engine::Animator>();
  currentHealth = MaxHealth;
}

void CharacterHealth::Damage(const HitData& Data) {
  if (IsDead || Recovering) return;
  // A copy: the event lists below may run code that hands the hit box a new record, freeing this one.
  const HitData hit = Data;
  if (engine::Animator* animator = m_Animator.Get()) {
    animator->SetBool(kDamageParameter, true);
    animator->CrossFadeInFixedTime(hit.DamageAnimation, kFade);
  }
  HealthLose(hit.Damage);
  if (engine::Animator* enemy = hit.Enemy.Get())
    TavikMethods::LookAt(enemy->GetTransform()->GetPosition(), *GetTransform());
  // Its first step sets Recovering now, so the other colliders of this fighter found in the same
  // physics step are already ignored.
  StartCoroutine(RecoverTime(hit.RecoverTime));
  StartCoroutine(HitPauseTime(hit.hitPause, hit.Enemy));
  if (CameraManager* camera = CameraManager::Instance()) camera->Shake();
  OnDamage.Invoke();
}

void CharacterHealth::HealthLose(float Dmg) {
  currentHealth -= Dmg;
  if (HealthBar && currentHealth <= MinHealth) Die();
  ReduceHealth();
}

void CharacterHealth::Die() {
  engine::Animator* animator = m_Animator.Get();
  if (animator && !animator->GetCurrentAnimatorStateInfo(0).IsName(kDeadState))
    animator->CrossFadeInFixedTime(kDeadState, kFade);
  IsDead = true;
  if (animator) animator->SetBool(kDeadParameter, true);
  OnDead.Invoke();
  if (IsPlayer) Invoke([this] { ActivityFailed(); }, kFailDelay);
}

void CharacterHealth::ReduceHealth() {
  if (engine::Image* bar = HealthBar.Get()) bar->SetFillAmount(currentHealth / kBarScale);
  Invoke([this] { AnimateHealth(); }, kTrailDelay);
}

void CharacterHealth::AnimateHealth() {
  engine::Slider* bar = DamageBar.Get();
  if (!bar) return;
  // Keyed by the slider: a later hit's call replaces this move, and the move ends untouched once the
  // slider is gone, so the pointer in the accessors never dangles.
  engine::Tweens::To(
      bar->Id(), [bar] { return bar->value; }, [bar](float v) { bar->SetValue(v); }, currentHealth / kBarScale,
      kTrailDuration)
      .SetSnapping(false);
}

void CharacterHealth::ActivityFailed() {
  ActivityManager* manager = ActivityManager::Instance();
  if (!manager) {
    engine::Log::Error("CharacterHealth '" + GetName() + "': no ActivityManager to fail the activity");
    return;
  }
  manager->CurrentActivityFailed();
}

engine::Routine CharacterHealth::RecoverTime(float recoveryTime) {
  Recovering = true;
  const RecoveredOnExit recovered{this};
  co_await engine::WaitForSeconds(recoveryTime);
}

engine::Routine CharacterHealth::HitPauseTime(float pauseTime, engine::Ref<engine::Animator> enemy) {
  SetSpeed(m_Animator, kHitPauseSpeed);
  SetSpeed(enemy, kHitPauseSpeed);
  const FullSpeedOnExit fullSpeed{m_Animator, enemy};
  co_await engine::WaitForSeconds(pauseTime);
}

void CharacterHealth::Register(engine::reflect::Registry& r) {
  r.Component<CharacterHealth>("Tavik::CharacterHealth")
      .Field("MaxHealth", &CharacterHealth::MaxHealth)
      .Field("MinHealth", &CharacterHealth::MinHealth)
      .Field("IsPlayer", &CharacterHealth::IsPlayer)
      .Field("OnDead", &CharacterHealth::OnDead)
      .Field("OnDamage", &CharacterHealth::OnDamage)
      .Field("m_Animator", &CharacterHealth::m_Animator)
      .Field("currentHealth", &CharacterHealth::currentHealth)
      .Field("DamageBar", &CharacterHealth::DamageBar)
      .Field("HealthBar", &CharacterHealth::HealthBar)
      .Field("IsDead", &CharacterHealth::IsDead)
      .Field("Recovering", &CharacterHealth::Recovering)
      .Method("ReduceHealth", &CharacterHealth::ReduceHealth)
      .Method("AnimateHealth", &CharacterHealth::AnimateHealth)
      .Method("ActivityFailed", &CharacterHealth::ActivityFailed);
}

}  // namespace Tavik
