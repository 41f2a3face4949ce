/*
 * Produces the game's random numbers from one shared generator, which starts from seed 0 until
 * InitState reseeds it. Every draw advances the same state, so a repeatable run needs the same
 * calls in the same order.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {

// xoshiro256** seeded through splitmix64: small, fast and with a well-known, portable sequence.
struct Generator {
  std::uint64_t s[4];

  explicit Generator(std::uint64_t seed) { Seed(seed); }

  void Seed(std::uint64_t seed) {
    for (auto& word : s) {
      // Each word mixes a different counter value, so even seed 0 cannot give an all-zero state,
      // from which the generator would never leave zero.
      seed += 0x9E3779B97F4A7C15ull;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
  }

  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  std::uint64_t Next() {
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};

Generator& Gen() {
  static Generator gen(0);
  return gen;
}

}  // namespace

void Random::InitState(std::uint64_t seed) { Gen().Seed(seed); }
std::uint64_t Random::NextBits() { return Gen().Next(); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first because the difference can exceed an int. An empty range has returned above
  // without using up a draw, while a rejected one uses more.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps the distribution uniform for spans that do not divide 2^64.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t bits;
  do bits = Gen().Next();
  while (bits >= limit);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(bits % span));
}

float Random::Value() {
  // 24 bits over 2^24 - 1 so that both 0 and 1 come out.
  const std::uint32_t bits = static_cast<std::uint32_t>(Gen().Next() >> 40);
  return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float t = Value();
  // Rounding in the formula below could miss the upper end, so it is returned directly.
  if (t >= 1.0f) return maxInclusive;
  return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace engine
