/*
 * Gives each playable its own copy of the template, so when the mixer clears materialIndicesMatch
 * the clip's stored settings stay unchanged.
 */
#include "game/cutscene/StandardMaterialEmissionClip.h"

#include "engine/reflect/Registry.h"

std::unique_ptr<engine::PlayableBehaviour> StandardMaterialEmissionClip::CreatePlayable(engine::PlayableDirector&) const {
  return std::make_unique<StandardMaterialEmissionBehaviour>(m_Template);
}

void StandardMaterialEmissionClip::Register(engine::reflect::Registry& r) {
  r.Record<StandardMaterialEmissionClip>("StandardMaterialEmissionClip")
      .Field("template", &StandardMaterialEmissionClip::m_Template);
}
