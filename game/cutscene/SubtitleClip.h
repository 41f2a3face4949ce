#pragma once
// A clip of the subtitle track; clips blend where they overlap. Its `template` holds the caption each
// instance of the clip gets a copy of.

#include "engine/timeline/TrackAsset.h"
#include "game/cutscene/SubtitleBehaviour.h"

namespace engine::reflect {
class Registry;
}

class SubtitleClip final : public engine::ClipAsset {
 public:
  /// "template" in data.
  SubtitleBehaviour m_Template;

  std::unique_ptr<engine::PlayableBehaviour> CreatePlayable(engine::PlayableDirector& director) const override;

  static void Register(engine::reflect::Registry& r);
};
