/*
 * Switches a GameObject by the weights of the track's clips. The mixer checks them each frame and
 * applies the post-playback choice when the graph stops. The clips' own playables get a plain
 * PlayableBehaviour, because their weight is all the mixer reads.
 */
#include "engine/timeline/ActivationTrack.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/timeline/TrackKinds.h"

namespace engine {
namespace {

class ActivationMixer final : public PlayableBehaviour {
 public:
  explicit ActivationMixer(ActivationPostPlayback post) : m_post(post) {}

  void ProcessFrame(Playable& playable, const FrameData&, Object* playerData) override {
    auto* go = dynamic_cast<GameObject*>(playerData);
    if (!go) return;
    // Taken once, before the first switch below. Taken again on a later frame, it would record the
    // mixer's own doing and Revert would bring back the wrong state.
    if (!m_bound) {
      m_bound = go;
      m_wasActive = go->ActiveSelf();
    }
    bool active = false;
    // Weight is not a threshold to reach: inputs of 0 and 0.2 make the object active. With no
    // inputs it is inactive.
    for (int i = 0; i < playable.GetInputCount(); ++i) active = active || playable.GetInputWeight(i) > 0;
    if (go->ActiveSelf() != active) go->SetActive(active);
  }

  void OnGraphStop(Playable&) override {
    GameObject* go = m_bound.Get();
    // Null when no frame supplied a GameObject, so stopping before the first frame changes
    // nothing.
    if (!go) return;
    switch (m_post) {
      case ActivationPostPlayback::Active: go->SetActive(true); break;
      case ActivationPostPlayback::Inactive: go->SetActive(false); break;
      case ActivationPostPlayback::Revert: go->SetActive(m_wasActive); break;
      case ActivationPostPlayback::LeaveAsIs: break;
    }
  }

 private:
  ActivationPostPlayback m_post;
  Ref<GameObject> m_bound;
  bool m_wasActive = false;
};

}  // namespace

std::unique_ptr<PlayableBehaviour> ActivationTrack::CreateTrackMixer(PlayableDirector&, int) const {
  return std::make_unique<ActivationMixer>(postPlaybackState);
}

std::unique_ptr<PlayableBehaviour> ActivationPlayableAsset::CreatePlayable(PlayableDirector&) const {
  return std::make_unique<PlayableBehaviour>();
}

void ActivationTrack::Register(reflect::Registry& r) {
  r.Enum<ActivationPostPlayback>("engine::ActivationPostPlayback")
      .Value("Active", ActivationPostPlayback::Active)
      .Value("Inactive", ActivationPostPlayback::Inactive)
      .Value("Revert", ActivationPostPlayback::Revert)
      .Value("LeaveAsIs", ActivationPostPlayback::LeaveAsIs);
  r.Record<ActivationTrack>("engine::ActivationTrack").Field("postPlaybackState", &ActivationTrack::postPlaybackState);
  r.Record<ActivationPlayableAsset>("engine::ActivationPlayableAsset");
  TrackKinds::Register<ActivationTrack, ActivationPlayableAsset>();
}

}  // namespace engine
