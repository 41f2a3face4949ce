#pragma once
// A clip of the emission track; `template` holds the settings each instance gets a copy of.

#include "engine/timeline/TrackAsset.h"
#include "game/cutscene/StandardMaterialEmissionBehaviour.h"

namespace engine::reflect {
class Registry;
}

class StandardMaterialEmissionClip final : public engine::ClipAsset {
 public:
  /// "template" in data.
  StandardMaterialEmissionBehaviour m_Template;

  std::unique_ptr<engine::PlayableBehaviour> CreatePlayable(engine::PlayableDirector& director) const override;

  static void Register(engine::reflect::Registry& r);
};
