#pragma once
// Mixes the captions into the bound rich text label every frame. The heaviest clip's text shows, in the
// colour blended over the clips so far with that clip's weight as alpha, and with its background picture
// if it has one; the size is blended over all clips and the label's own size, to the nearest whole number
// (halves to even). Where no clip dominates (between clips) the label is hidden and gets back its own
// text and background picture. The label's own colour, size and text are remembered on the first frame
// and given back when the timeline stops.

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/AssetRef.h"
#include "engine/timeline/Playable.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Sprite.h"

class SubtitleMixerBehaviour final : public engine::PlayableBehaviour {
 public:
  engine::Color m_DefaultColor{1, 1, 1, 1};
  int m_DefaultFontSize = 0;
  std::string m_DefaultText;
  engine::AssetRef<engine::Sprite> m_DefaultSprite;
  float currentAlpha = 0;
  engine::Ref<engine::RichText> m_TrackBinding;
  bool m_FirstFrameHappened = false;

  void ProcessFrame(engine::Playable& playable, const engine::FrameData& info, engine::Object* playerData) override;
  void OnGraphStop(engine::Playable& playable) override;

 private:
  /// The background: the image on the label or on one of its parents.
  engine::Ref<engine::Image> m_Background;
};
