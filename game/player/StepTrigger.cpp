/*
 * Awake binds the foot to its manager and audio source, then the trigger callbacks pass entries to
 * the manager and track contact in hastrack. Both references are looked up afresh at creation,
 * replacing values loaded from data.
 */
#include "game/player/StepTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "game/player/StepsManager.h"

void StepTrigger::Awake() {
  engine::GameObject& self = *GetGameObject();
  _StepsManager = self.GetComponentInParent<StepsManager>();
  engine::AudioSource* audio = self.GetComponent<engine::AudioSource>();
  if (!audio) {
    audio = self.AddComponent<engine::AudioSource>();
    // A step sound is started by a step only, never again when the character is switched back on.
    audio->playOnAwake = false;
  }
  StepAudio = audio;
  audio->spatialBlend = static_cast<float>(static_cast<int>(m_SoundType));
  // The volume is copied once, so a later change to StepsVolume does not reach this source from
  // here.
  if (const StepsManager* manager = _StepsManager.Get()) audio->volume = manager->StepsVolume;
}

void StepTrigger::OnTriggerEnter(engine::Collider& /*other*/) {
  StepsManager* manager = _StepsManager.Get();
  if (!manager) return;
  // The manager is told before the flag goes up, so EnterStep can still see whether the foot was
  // already in contact.
  manager->EnterStep(this, Wait);
  SetHasTrack(true);
}

void StepTrigger::OnTriggerExit(engine::Collider& /*other*/) { SetHasTrack(false); }

void StepTrigger::Register(engine::reflect::Registry& r) {
  RegisterSoundType(r);
  r.Component<StepTrigger>("StepTrigger")
      .Field("m_SoundType", &StepTrigger::m_SoundType)
      .Field("_StepsManager", &StepTrigger::_StepsManager)
      .Field("StepAudio", &StepTrigger::StepAudio)
      .Field("Wait", &StepTrigger::Wait)
      .Field("hastrack", &StepTrigger::hastrack)
      .Field("waitrack", &StepTrigger::waitrack);
}
