/*
 * Turns the weighted fade clips of a track into one alpha per frame and writes it to the bound
 * CanvasGroup. CreatePlayable copies each asset's alpha into a ScreenFaderBehaviour, and the mixer
 * reads those behaviours as its inputs. Before its first write the mixer saves the cover's alpha
 * and active state, which OnGraphStop puts back.
 */
#include "engine/timeline/ScreenFaderTrack.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/timeline/TrackKinds.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

class ScreenFaderBehaviour final : public PlayableBehaviour {
 public:
  float alpha = 1;
};

class ScreenFaderMixer final : public PlayableBehaviour {
 public:
  void ProcessFrame(Playable& playable, const FrameData&, Object* playerData) override {
    auto* cover = dynamic_cast<CanvasGroup*>(playerData);
    if (!cover) return;
    float alpha = 0, total = 0;
    for (int i = 0; i < playable.GetInputCount(); ++i) {
      const float w = playable.GetInputWeight(i);
      const auto* b = playable.GetInputBehaviour<ScreenFaderBehaviour>(i);
      if (!(w > 0) || !b) continue;
      alpha += b->alpha * w;
      total += w;
    }
    // With no weighted clip the cover stays as the last weighted frame left it, until OnGraphStop.
    if (total <= 0) return;
    // Has to come before the writes below, or the saved state would be the fader's own.
    if (m_cover.Get() != cover) {
      m_cover = cover;
      m_defaultAlpha = cover->alpha;
      m_wasShown = cover->GetGameObject()->ActiveSelf();
    }
    cover->GetGameObject()->SetActive(true);
    // Weight short of 1 goes to the saved alpha: a clip of alpha 1 at weight 0.25 over a saved 0.2
    // gives 0.25 + 0.75 * 0.2 = 0.4.
    cover->alpha = total < 1 ? alpha + (1 - total) * m_defaultAlpha : alpha / total;
  }

  void OnGraphStop(Playable&) override {
    CanvasGroup* cover = m_cover.Get();
    if (!cover) return;
    cover->alpha = m_defaultAlpha;
    cover->GetGameObject()->SetActive(m_wasShown);
  }

 private:
  Ref<CanvasGroup> m_cover;
  float m_defaultAlpha = 0;
  bool m_wasShown = false;
};

}  // namespace

std::unique_ptr<PlayableBehaviour> ScreenFaderTrack::CreateTrackMixer(PlayableDirector&, int) const {
  return std::make_unique<ScreenFaderMixer>();
}

std::unique_ptr<PlayableBehaviour> ScreenFaderAsset::CreatePlayable(PlayableDirector&) const {
  auto b = std::make_unique<ScreenFaderBehaviour>();
  b->alpha = alpha;
  return b;
}

void ScreenFaderTrack::Register(reflect::Registry& r) {
  r.Record<ScreenFaderTrack>("engine::ScreenFaderTrack");
  r.Record<ScreenFaderAsset>("engine::ScreenFaderAsset").Field("alpha", &ScreenFaderAsset::alpha);
  TrackKinds::Register<ScreenFaderTrack, ScreenFaderAsset>();
}

}  // namespace engine
