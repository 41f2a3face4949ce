/*
 * Makes each playable by copying the clip's template, so changing a running caption leaves the
 * clip's own untouched.
 */
#include "game/cutscene/SubtitleClip.h"

#include "engine/reflect/Registry.h"

std::unique_ptr<engine::PlayableBehaviour> SubtitleClip::CreatePlayable(engine::PlayableDirector&) const {
  return std::make_unique<SubtitleBehaviour>(m_Template);
}

void SubtitleClip::Register(engine::reflect::Registry& r) {
  r.Record<SubtitleClip>("SubtitleClip").Field("template", &SubtitleClip::m_Template);
}
