/*
 * Turns a foot's contact into a print, particles and a sound, with one wait shared by the feet
 * that report here. EnterStep starts the wait, gets working copies of the effects, and then lets a
 * ray choose between GroundStep and WaterStep, which both end in PlayOneOf. The flag waitrack ties
 * the calls together: WaitForStep sets and clears it, EnterStep refuses steps while it is set, and
 * OnEnable repairs it.
 */
#include "game/player/StepsManager.h"

#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "game/player/StepTrigger.h"

namespace {
constexpr float kStepRayLength = 1;  ///< metres below the foot that still count as under it
}

// The wait starts before `active` is checked, so steps made while effects are off still hold back
// the next one. With a wait of 0.2, a contact 0.1 seconds later is dropped, not postponed.
void StepsManager::EnterStep(StepTrigger* foot, float wait) {
  assert(foot && "a step needs its foot");
  if (waitrack) return;
  waitforNextStep = wait;
  m_wait = StartCoroutine(WaitForStep(wait));
  // Must come before the rays, because GroundStep and WaterStep emit from whatever these
  // references hold.
  UseCopyOf(Tracks, true);
  UseCopyOf(Dust, true);
  UseCopyOf(WaterSplash, false);
  if (!active || foot->HasTrack()) return;

  const engine::Vec3 origin = foot->GetTransform()->GetPosition();
  const engine::Vec3 down = -GetTransform()->Up();
  engine::RaycastHit hit;
  // Ground wins where both could be hit: the water ray is cast only when this one finds nothing in
  // reach.
  if (engine::Physics::Raycast(origin, down, hit, kStepRayLength, GroundLayer, engine::QueryTriggerInteraction::Ignore)) {
    GroundStep(*foot, hit.point, hit.normal);
  } else if (engine::Physics::Raycast(origin, down, hit, kStepRayLength, WaterMask)) {
    WaterStep(*foot, hit.point);
  }
}

void StepsManager::EnableSteps(bool value) { active = value; }

engine::Routine StepsManager::WaitForStep(float seconds) {
  waitrack = true;
  co_await engine::WaitForSeconds(seconds);
  waitrack = false;
}

void StepsManager::OnEnable() {
  // Switching the character off stops the wait's routine before it could clear the flag; without this
  // the character would never make a step again.
  if (waitrack && !m_wait.IsRunning()) waitrack = false;
}

// The active state tells a template from a copy: an inactive effect is copied and `effect`
// redirected to the copy, so later calls find it active and return early. An unassigned effect
// stays null.
void StepsManager::UseCopyOf(engine::Ref<engine::ParticleEffect>& effect, bool scaled) {
  const engine::ParticleEffect* original = effect.Get();
  if (!original || original->GetGameObject()->ActiveInHierarchy()) return;
  engine::GameObject* copy = engine::Instantiate(*original->GetGameObject(), GetTransform(), false);
  if (!copy) return;  // Instantiate has said why
  // Templates wait inactive in the scene; the copy is the placed, working effect.
  copy->SetActive(true);
  if (scaled) copy->GetTransform()->SetLocalScale(Scale);
  effect = copy->GetComponent<engine::ParticleEffect>();
}

void StepsManager::GroundStep(StepTrigger& foot, engine::Vec3 point, engine::Vec3 normal) {
  const engine::Transform& f = *foot.GetTransform();
  // Only the height comes from the hit; x and z stay the foot's, even if the ray was tilted. A hit
  // at height 2 with the default offset gives 2.0085.
  const engine::Vec3 at{f.GetPosition().x, point.y + trackOffset, f.GetPosition().z};
  // Turns the foot's rotation further, in world space, until its backward axis lies along the
  // surface normal.
  const engine::Quat onGround = engine::math::FromToRotation(-f.Forward(), normal) * f.GetRotation();
  if (engine::ParticleEffect* tracks = Tracks.Get()) tracks->Emit(at, engine::math::EulerAngles(onGround));
  if (engine::ParticleEffect* dust = Dust.Get()) {
    engine::Transform& t = *dust->GetTransform();
    t.SetPositionAndRotation(at, onGround);
    t.Rotate({-90, 0, 0});
    dust->Emit(DustParticles);
  }
  PlayOneOf(foot, clips);
}

void StepsManager::WaterStep(StepTrigger& foot, engine::Vec3 point) {
  const engine::Vec3 p = foot.GetTransform()->GetPosition();
  if (engine::ParticleEffect* splash = WaterSplash.Get()) {
    splash->GetTransform()->SetPosition({p.x, point.y + trackOffset, p.z});
    splash->Emit(DustParticles);
  }
  PlayOneOf(foot, WaterClips);
}

void StepsManager::PlayOneOf(StepTrigger& foot, const std::vector<engine::AssetRef<engine::AudioClip>>& choices) {
  engine::AudioSource* audio = foot.StepAudio.Get();
  if (!audio || choices.empty()) return;
  // The draw is used directly as an index, so the upper bound must be exclusive: three clips give
  // 0, 1 or 2.
  audio->clip = choices[engine::Random::Range(0, static_cast<int>(choices.size()))];
  audio->Play();
}

void StepsManager::Register(engine::reflect::Registry& r) {
  r.Component<StepsManager>("StepsManager")
      .Field("Tracks", &StepsManager::Tracks)
      .Field("Dust", &StepsManager::Dust)
      .Field("WaterSplash", &StepsManager::WaterSplash)
      .Field("StepsVolume", &StepsManager::StepsVolume)
      .Field("waitforNextStep", &StepsManager::waitforNextStep)
      .Field("DustParticles", &StepsManager::DustParticles)
      .Field("GroundLayer", &StepsManager::GroundLayer)
      .Field("WaterMask", &StepsManager::WaterMask)
      .Field("Scale", &StepsManager::Scale)
      .Field("clips", &StepsManager::clips)
      .Field("WaterClips", &StepsManager::WaterClips)
      .Field("trackOffset", &StepsManager::trackOffset)
      .Field("waitrack", &StepsManager::waitrack)
      .Field("active", &StepsManager::active)
      .Method("EnableSteps", &StepsManager::EnableSteps);
}
