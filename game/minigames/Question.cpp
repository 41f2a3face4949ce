/*
 * Describes Question to the registry as a plain record rather than a component.
 */
#include "game/minigames/Question.h"

#include "engine/reflect/Registry.h"

void Question::Register(engine::reflect::Registry& r) {
  r.Record<Question>("Question")
      .Field("question", &Question::question)
      .Field("correctAns", &Question::correctAns)
      .Field("wrongAns", &Question::wrongAns);
}
