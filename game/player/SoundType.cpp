/*
 * Registers both enumerators by name; StepTrigger::Register calls it before adding its m_SoundType
 * field.
 */
#include "game/player/SoundType.h"

#include "engine/reflect/Registry.h"

void RegisterSoundType(engine::reflect::Registry& r) {
  r.Enum<SoundType>("SoundType")
      .Value("TwoDimensionSound", SoundType::TwoDimensionSound)
      .Value("ThreeDimensionSound", SoundType::ThreeDimensionSound);
}
