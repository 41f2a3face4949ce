/*
 * Blends the clips' time scales with the game's own and sets the result as the global scale. The
 * mixer saves the current scale when clips first gain weight, sets the blend each frame, and
 * restores the saved scale in a gap between clips or when the graph stops. CreatePlayable hands
 * each asset's timeScale to the behaviour that the mixer reads.
 */
#include "engine/timeline/TimeDilationTrack.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/timeline/TrackKinds.h"

namespace engine {
namespace {

class TimeDilationBehaviour final : public PlayableBehaviour {
 public:
  float timeScale = 1;
};

class TimeDilationMixer final : public PlayableBehaviour {
 public:
  void ProcessFrame(Playable& playable, const FrameData&, Object*) override {
    float scale = 0, total = 0;
    for (int i = 0; i < playable.GetInputCount(); ++i) {
      const float w = playable.GetInputWeight(i);
      const auto* b = playable.GetInputBehaviour<TimeDilationBehaviour>(i);
      if (!(w > 0) || !b) continue;
      scale += std::max(0.0f, b->timeScale) * w;
      total += w;
    }
    // Outside the clips the scale is left to others (a pause), once it has been given back.
    if (total <= 0) {
      Restore();
      return;
    }
    // Read only on entering a run of clips, before the first write. Restore clears the flag, so
    // the next run saves whatever scale the game has by then.
    if (!m_applied) m_default = Time::TimeScale();
    m_applied = true;
    // With a saved scale of 1, a clip of 0.1 at weight 0.5 gives 0.05 + 0.5 * 1 = 0.55.
    Time::SetTimeScale(total < 1 ? scale + (1 - total) * m_default : scale / total);
  }

  void OnGraphStop(Playable&) override { Restore(); }

 private:
  void Restore() {
    // The flag keeps a stop after a gap from overwriting a scale set by others since.
    if (m_applied) Time::SetTimeScale(m_default);
    m_applied = false;
  }

  bool m_applied = false;
  float m_default = 1;
};

}  // namespace

std::unique_ptr<PlayableBehaviour> TimeDilationTrack::CreateTrackMixer(PlayableDirector&, int) const {
  return std::make_unique<TimeDilationMixer>();
}

std::unique_ptr<PlayableBehaviour> TimeDilationAsset::CreatePlayable(PlayableDirector&) const {
  auto b = std::make_unique<TimeDilationBehaviour>();
  b->timeScale = timeScale;
  return b;
}

void TimeDilationTrack::Register(reflect::Registry& r) {
  r.Record<TimeDilationTrack>("engine::TimeDilationTrack");
  r.Record<TimeDilationAsset>("engine::TimeDilationAsset").Field("timeScale", &TimeDilationAsset::timeScale);
  TrackKinds::Register<TimeDilationTrack, TimeDilationAsset>();
}

}  // namespace engine
