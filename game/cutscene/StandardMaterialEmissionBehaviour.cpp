/*
 * Registers the clip settings; materialIndicesMatch is left out because the mixer writes it at run
 * time.
 */
#include "game/cutscene/StandardMaterialEmissionBehaviour.h"

#include "engine/reflect/Registry.h"

void StandardMaterialEmissionBehaviour::Register(engine::reflect::Registry& r) {
  r.Record<StandardMaterialEmissionBehaviour>("StandardMaterialEmissionBehaviour")
      .Field("materialIndex", &StandardMaterialEmissionBehaviour::materialIndex)
      .Field("color", &StandardMaterialEmissionBehaviour::color);
}
