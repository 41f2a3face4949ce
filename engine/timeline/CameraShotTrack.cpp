/*
 * Picks up to two live shots each frame and hands their cameras to the bound CameraBrain as an
 * override. The clip behaviours only carry the camera resolved when the graph was built; the mixer
 * makes the choice and does the blending. It remembers the brain so that it can clear the override
 * when the graph stops.
 */
#include "engine/timeline/CameraShotTrack.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCameraBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TrackKinds.h"

namespace engine {
namespace {

class CameraShotBehaviour final : public PlayableBehaviour {
 public:
  Ref<VirtualCameraBase> camera;
};

class CameraShotMixer final : public PlayableBehaviour {
 public:
  void ProcessFrame(Playable& playable, const FrameData&, Object* playerData) override {
    auto* brain = dynamic_cast<CameraBrain*>(playerData);
    if (!brain) return;
    // OnGraphStop is not given the bound object, so the brain is kept here for it.
    m_brain = brain;
    // Clips are in order of their start, so of two live shots the second is blending in.
    int first = -1, second = -1;
    for (int i = 0; i < playable.GetInputCount(); ++i) {
      const auto* shot = playable.GetInputBehaviour<CameraShotBehaviour>(i);
      // A shot whose camera is missing is skipped as if its weight were 0.
      if (!(playable.GetInputWeight(i) > 0) || !shot || !shot->camera) continue;
      (first < 0 ? first : second) = i;
      if (second >= 0) break;
    }
    if (first < 0) {
      // The mixer runs outside the clips too, so a gap between shots releases the brain at once.
      brain->ClearOverride();
      return;
    }
    VirtualCameraBase* a = playable.GetInputBehaviour<CameraShotBehaviour>(first)->camera.Get();
    // With weights 0.3 and 0.7 the brain gets 0.7, the second shot's share. A lone shot passes
    // nullptr as the camera to blend from, which stands for the normal view.
    if (second >= 0)
      brain->SetOverride(a, playable.GetInputBehaviour<CameraShotBehaviour>(second)->camera.Get(),
                         playable.GetInputWeight(second));
    else
      brain->SetOverride(nullptr, a, playable.GetInputWeight(first));
  }

  void OnGraphStop(Playable&) override {
    if (CameraBrain* brain = m_brain.Get()) brain->ClearOverride();
  }

 private:
  Ref<CameraBrain> m_brain;
};

}  // namespace

std::unique_ptr<PlayableBehaviour> CameraShotTrack::CreateTrackMixer(PlayableDirector&, int) const {
  return std::make_unique<CameraShotMixer>();
}

std::unique_ptr<PlayableBehaviour> CameraShotAsset::CreatePlayable(PlayableDirector& director) const {
  auto shot = std::make_unique<CameraShotBehaviour>();
  // GetReference casts the object itself, so the reference must be the camera component, not its
  // GameObject. A failed lookup is only logged; the rest of the timeline still plays.
  shot->camera = director.GetReference<VirtualCameraBase>(camera);
  if (!shot->camera)
    Log::Warning("PlayableDirector '" + director.GetGameObject()->GetName() + "': no virtual camera among its references is named '" +
                 camera + "'");
  return shot;
}

void CameraShotTrack::Register(reflect::Registry& r) {
  r.Record<CameraShotTrack>("engine::CameraShotTrack");
  r.Record<CameraShotAsset>("engine::CameraShotAsset").Field("camera", &CameraShotAsset::camera);
  TrackKinds::Register<CameraShotTrack, CameraShotAsset>();
}

}  // namespace engine
