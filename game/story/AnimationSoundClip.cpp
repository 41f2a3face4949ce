/*
 * Starts one entry's particle effect, places it and, if asked, detaches it and drops it to the
 * ground. Without an effect nothing is placed.
 */
#include "game/story/AnimationSoundClip.h"

#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Registry.h"

void AnimationSoundClip::ParticlePlay() {
  engine::ParticleEffect* effect = ParticleToPlay.Get();
  engine::Transform* at = ParticlePosition.Get();
  if (effect) effect->Play();
  if (effect && at) effect->GetTransform()->SetPosition(at->GetPosition());
  // Detaching keeps the world pose, so the effect stays where it was just put. On later plays it
  // has no parent and this is skipped.
  if (Indipendant && effect && effect->GetTransform()->GetParent()) effect->GetTransform()->SetParent(nullptr, true);
  if (!StayGrounded || !at) return;
  engine::RaycastHit hit;
  // Replaces the position set above with the ground point; if the ray hits nothing, the effect
  // stays at ParticlePosition. The offset is turned by that point's rotation, so a forward offset
  // follows its facing.
  if (engine::Physics::Raycast(at->GetPosition(), -engine::math::kUp, hit, engine::Physics::kInfinity,
                               engine::LayerMask::GetMask({"Default"}), engine::QueryTriggerInteraction::Ignore) &&
      effect)
    effect->GetTransform()->SetPosition(hit.point + at->GetRotation() * GroundedOffset);
}

void AnimationSoundClip::Register(engine::reflect::Registry& r) {
  r.Record<AnimationSoundClip>("AnimationSoundClip")
      .Field("SoundName", &AnimationSoundClip::SoundName)
      .Field("Sound", &AnimationSoundClip::Sound)
      .Field("SoundsAllAtOnce", &AnimationSoundClip::SoundsAllAtOnce)
      .Field("RandomSounds", &AnimationSoundClip::RandomSounds)
      .Field("Sounds", &AnimationSoundClip::Sounds)
      .Field("ParticleToPlay", &AnimationSoundClip::ParticleToPlay)
      .Field("ParticlePosition", &AnimationSoundClip::ParticlePosition)
      .Field("Indipendant", &AnimationSoundClip::Indipendant)
      .Field("StayGrounded", &AnimationSoundClip::StayGrounded)
      .Field("GroundedOffset", &AnimationSoundClip::GroundedOffset)
      .Field("AnyEvent", &AnimationSoundClip::AnyEvent);
}
