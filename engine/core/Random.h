#pragma once
// One seeded generator for the whole game, so that a run with a seed is repeatable. The mapping from raw
// bits to ranges is our own, so results do not depend on the standard library's distributions.

#include <cstdint>

namespace engine {

class Random {
 public:
  /// Restarts the sequence from `seed`.
  static void InitState(std::uint64_t seed);
  /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// Uniform float in [minInclusive, maxInclusive], both ends reachable.
  static float Range(float minInclusive, float maxInclusive);
  /// Uniform float in [0, 1].
  static float Value();
  /// Next raw 64 bits.
  static std::uint64_t NextBits();
};

}  // namespace engine
