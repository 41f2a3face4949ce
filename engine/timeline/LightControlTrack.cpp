/*
 * Blends the bound Light's colour and intensity from the clips' values and from the light's own,
 * saved when the mixer first meets it. The clip behaviours only hold values; the mixer sums them
 * by weight and writes the light each frame. The saved values go back when the graph stops or
 * another light is bound.
 */
#include "engine/timeline/LightControlTrack.h"

#include "engine/reflect/Registry.h"
#include "engine/render/Light.h"
#include "engine/timeline/TrackKinds.h"

namespace engine {
namespace {

class LightControlBehaviour final : public PlayableBehaviour {
 public:
  Color color{1, 1, 1, 1};
  float intensity = 1;
};

class LightControlMixer final : public PlayableBehaviour {
 public:
  void ProcessFrame(Playable& playable, const FrameData&, Object* playerData) override {
    auto* light = dynamic_cast<Light*>(playerData);
    if (!light) return;
    // The light's own settings are read only when the light changes. Reading them each frame would
    // take the last mix for the default, and the blend would drift. The previous light is restored
    // before its saved values are overwritten.
    if (m_light.Get() != light) {
      Restore();
      m_light = light;
      m_defaultColor = light->color;
      m_defaultIntensity = light->intensity;
    }
    Color color{0, 0, 0, 0};
    float intensity = 0, total = 0;
    for (int i = 0; i < playable.GetInputCount(); ++i) {
      const float w = playable.GetInputWeight(i);
      const auto* b = playable.GetInputBehaviour<LightControlBehaviour>(i);
      if (!(w > 0) || !b) continue;
      color = {color.r + b->color.r * w, color.g + b->color.g * w, color.b + b->color.b * w, color.a + b->color.a * w};
      intensity += b->intensity * w;
      total += w;
    }
    // Weights below 1 are filled up with the light's own settings: a clip of intensity 4 at weight
    // 0.25 over a default of 1 gives 1 + 0.75 = 1.75. Weights above 1 are scaled down instead, so
    // a total of 2 halves the sum. With no live clip the light shows its own settings.
    const float rest = total < 1 ? 1 - total : 0;
    const float scale = total > 1 ? 1 / total : 1;
    light->color = {(color.r + m_defaultColor.r * rest) * scale, (color.g + m_defaultColor.g * rest) * scale,
                    (color.b + m_defaultColor.b * rest) * scale, (color.a + m_defaultColor.a * rest) * scale};
    light->intensity = (intensity + m_defaultIntensity * rest) * scale;
  }

  void OnGraphStop(Playable&) override { Restore(); }

 private:
  void Restore() {
    if (Light* light = m_light.Get()) {
      light->color = m_defaultColor;
      light->intensity = m_defaultIntensity;
    }
    // Forgetting the light makes the next frame that has one save its settings afresh.
    m_light = nullptr;
  }

  Ref<Light> m_light;
  Color m_defaultColor{1, 1, 1, 1};
  float m_defaultIntensity = 1;
};

}  // namespace

std::unique_ptr<PlayableBehaviour> LightControlTrack::CreateTrackMixer(PlayableDirector&, int) const {
  return std::make_unique<LightControlMixer>();
}

std::unique_ptr<PlayableBehaviour> LightControlAsset::CreatePlayable(PlayableDirector&) const {
  auto b = std::make_unique<LightControlBehaviour>();
  // Copied when the graph is built, so later edits to the asset show from the next play.
  b->color = color;
  b->intensity = intensity;
  return b;
}

void LightControlTrack::Register(reflect::Registry& r) {
  r.Record<LightControlTrack>("engine::LightControlTrack");
  r.Record<LightControlAsset>("engine::LightControlAsset")
      .Field("color", &LightControlAsset::color)
      .Field("intensity", &LightControlAsset::intensity);
  TrackKinds::Register<LightControlTrack, LightControlAsset>();
}

}  // namespace engine
