/*
 * Draws from a pair of float bounds and clamps to them. Clamp tests min first, so bounds of 5 and
 * 2 turn 3 into 5.
 */
#include "game/frame/MinMax.h"

#include "engine/core/Random.h"
#include "engine/reflect/Registry.h"

float MinMax::RandomValue() const { return engine::Random::Range(min, max); }

float MinMax::Clamp(float value) const {
  if (value < min) return min;
  if (max < value) return max;
  return value;
}

void MinMax::Register(engine::reflect::Registry& r) {
  r.Record<MinMax>("MinMax").Field("min", &MinMax::min).Field("max", &MinMax::max);
}
