/*
 * Each frame the mixer walks the clip inputs once, writing the label as heavier clips turn up,
 * then settles size and visibility from the sums. The label's own look is saved on the first frame
 * that has a label, and OnGraphStop restores colour, size and text from it. Clearing the flag
 * there makes the next run save afresh.
 */
#include "game/cutscene/SubtitleMixerBehaviour.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "game/cutscene/SubtitleBehaviour.h"

void SubtitleMixerBehaviour::ProcessFrame(engine::Playable& playable, const engine::FrameData&, engine::Object* playerData) {
  m_TrackBinding = dynamic_cast<engine::RichText*>(playerData);
  engine::RichText* label = m_TrackBinding.Get();
  if (!label) return;
  if (!m_FirstFrameHappened) {
    m_DefaultColor = label->color;
    m_DefaultFontSize = label->fontSize;
    m_DefaultText = label->text;
    m_Background = label->GetGameObject()->GetComponentInParent<engine::Image>();
    if (engine::Image* background = m_Background.Get()) m_DefaultSprite = background->sprite;
    m_FirstFrameHappened = true;
  }
  engine::Image* background = m_Background.Get();
  float red = 0, green = 0, blue = 0, blendedSize = 0, totalWeight = 0, greatestWeight = 0;
  int activeInputs = 0;
  for (int i = 0; i < playable.GetInputCount(); ++i) {
    const float w = playable.GetInputWeight(i);
    const auto* b = playable.GetInputBehaviour<SubtitleBehaviour>(i);
    if (!b) continue;
    red += b->color.r * w;
    green += b->color.g * w;
    blue += b->color.b * w;
    currentAlpha = w;
    // The comparison is strict, so of two equal weights the earlier input wins and a weight of
    // zero shows nothing.
    if (w > greatestWeight) {
      label->GetGameObject()->SetActive(true);
      label->text = b->text;
      label->color = {red, green, blue, currentAlpha};
      if (b->Background && background) {
        background->SetEnabled(true);
        background->color = {1, 1, 1, w};
        background->sprite = b->Background;
      }
      greatestWeight = w;
    }
    // The label's own size fills the missing weight: size 20 at weight 0.5 over a default of 14
    // gives 10 + 7 = 17.
    blendedSize += static_cast<float>(b->fontSize) * w;
    totalWeight += w;
    if (!engine::math::Approximately(w, 0)) ++activeInputs;
  }
  // Halves go to the even number (the default rounding mode).
  label->fontSize = static_cast<int>(std::nearbyint(blendedSize + (1 - totalWeight) * static_cast<float>(m_DefaultFontSize)));
  // A lone clip stays visible while it fades: at weight 0.3 the rest, 0.7, is greater, but
  // activeInputs is 1. Two clips at 0.2 and 0.3 leave 0.5, more than either, so the label hides.
  if (activeInputs != 1 && 1 - totalWeight > greatestWeight) {
    label->text = m_DefaultText;
    if (background) {
      background->SetEnabled(false);
      background->sprite = m_DefaultSprite;
    }
    label->GetGameObject()->SetActive(false);
  }
}

void SubtitleMixerBehaviour::OnGraphStop(engine::Playable&) {
  engine::RichText* label = m_TrackBinding.Get();
  if (!label) return;
  label->color = m_DefaultColor;
  label->fontSize = m_DefaultFontSize;
  label->text = m_DefaultText;
  m_FirstFrameHappened = false;
}
