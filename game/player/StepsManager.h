#pragma once
// Footstep effects of a character, on its root object; the feet (StepTrigger) report their contacts here.
// A step, accepted unless the global wait of the last one still runs, starts a new wait and, while
// `active` and unless the foot was still in contact, looks 1 unit down from the foot (along this
// object's down): on GroundLayer it leaves a footprint (one particle of Tracks), a puff of Dust and one of
// `clips` on the foot's audio source; else on WaterMask a WaterSplash and one of `WaterClips`.
//
// Effects are given as inactive objects in the scene (templates): the first step after each is assigned
// replaces it by an active copy made a child of this object at the template's local pose (footprint and
// dust scaled by Scale), reused from then on. Footprints and splashes are placed in world coordinates,
// so their templates simulate in world space.
//
// The ground ray ignores trigger volumes: the feet's own volumes sit on the ground layers. The water ray
// follows the project's setting, as shallow water may be a trigger volume.

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/AssetRef.h"

namespace engine::reflect {
class Registry;
}

class StepTrigger;

class StepsManager final : public engine::Behaviour {
 public:
  engine::Ref<engine::ParticleEffect> Tracks;
  engine::Ref<engine::ParticleEffect> Dust;
  engine::Ref<engine::ParticleEffect> WaterSplash;
  float StepsVolume = 0.2f;
  float waitforNextStep = 0.2f;  ///< seconds: the last accepted step's wait
  int DustParticles = 30;        ///< particles of each dust puff and splash
  engine::LayerMask GroundLayer;
  engine::LayerMask WaterMask;
  engine::Vec3 Scale{1, 1, 1};  ///< local scale of the footprint and dust copies
  std::vector<engine::AssetRef<engine::AudioClip>> clips;
  std::vector<engine::AssetRef<engine::AudioClip>> WaterClips;
  float trackOffset = 0.0085f;  ///< metres above the hit surface for footprints, dust and splashes
  bool waitrack = false;        ///< true during the wait after a step
  bool active = true;           ///< effects and sounds only while true; the wait runs regardless

  /// A contact of `foot` (not null), which starts a wait of `wait` seconds if accepted.
  void EnterStep(StepTrigger* foot, float wait);
  /// Switches the effects and sounds on or off (scene event lists).
  void EnableSteps(bool value);
  /// Sets waitrack for `seconds` of scaled time.
  engine::Routine WaitForStep(float seconds);

  void OnEnable() override;

  static void Register(engine::reflect::Registry& r);

 private:
  void UseCopyOf(engine::Ref<engine::ParticleEffect>& effect, bool scaled);
  void GroundStep(StepTrigger& foot, engine::Vec3 point, engine::Vec3 normal);
  void WaterStep(StepTrigger& foot, engine::Vec3 point);
  static void PlayOneOf(StepTrigger& foot, const std::vector<engine::AssetRef<engine::AudioClip>>& choices);

  engine::RoutineHandle m_wait;
};
