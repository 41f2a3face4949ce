#pragma once
// A foot: its trigger volume (a collider with isTrigger on this object) reports every contact with
// anything to the StepsManager found on this object or above it, which decides whether it is a step.
// At creation it takes that manager and this object's audio source (adding one, not playing on awake),
// blends the source by m_SoundType and gives it the manager's StepsVolume. A foot counts as in contact
// from a reported entry until its volume is left; while in contact it makes no new step.

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/player/SoundType.h"

namespace engine::reflect {
class Registry;
}

class StepsManager;

class StepTrigger final : public engine::Behaviour {
 public:
  SoundType m_SoundType = SoundType::TwoDimensionSound;
  engine::Ref<StepsManager> _StepsManager;
  engine::Ref<engine::AudioSource> StepAudio;
  float Wait = 0.2f;  ///< seconds of the global wait each step of this foot starts
  bool hastrack = false;
  bool waitrack = false;  ///< kept for data; nothing reads it

  bool HasTrack() const { return hastrack; }
  void SetHasTrack(bool value) { hastrack = value; }

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  static void Register(engine::reflect::Registry& r);
};
