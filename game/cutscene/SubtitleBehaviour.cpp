/*
 * Exposes a caption's four fields to the reflection registry under fixed names; the capital in
 * "Background" is part of its name.
 */
#include "game/cutscene/SubtitleBehaviour.h"

#include "engine/reflect/Registry.h"

void SubtitleBehaviour::Register(engine::reflect::Registry& r) {
  r.Record<SubtitleBehaviour>("SubtitleBehaviour")
      .Field("color", &SubtitleBehaviour::color)
      .Field("fontSize", &SubtitleBehaviour::fontSize)
      .Field("text", &SubtitleBehaviour::text)
      .Field("Background", &SubtitleBehaviour::Background);
}
