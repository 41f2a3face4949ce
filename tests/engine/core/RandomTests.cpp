// The seeded generator: repeatable sequences and the range rules.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/Random.h"

using engine::Random;

namespace {

std::vector<std::uint64_t> Draw(std::uint64_t seed, int n) {
  // The generator's state is shared, so seeding here replaces whatever sequence was running and
  // leaves it n draws further on. Code that needs a known start afterwards has to seed again.
  Random::InitState(seed);
  std::vector<std::uint64_t> out;
  for (int i = 0; i < n; ++i) out.push_back(Random::NextBits());
  return out;
}

TEST(RandomGenerator, SameSeedGivesTheSameKnownSequence) {
  // xoshiro256** seeded through splitmix64, as published; replays and saved seeds depend on it.
  EXPECT_EQ(Draw(42, 4), (std::vector<std::uint64_t>{0x15780b2e0c2ec716ull, 0x6104d9866d113a7eull,
                                                      0xae17533239e499a1ull, 0xecb8ad4703b360a1ull}));
  EXPECT_EQ(Draw(0, 2), (std::vector<std::uint64_t>{0x99ec5f36cb75f2b4ull, 0xbf6e1f784956452aull}));
  EXPECT_EQ(Draw(7, 100), Draw(7, 100));
  EXPECT_NE(Draw(7, 4), Draw(8, 4));

  // An integer draw is followed by a float draw, so the second pair also pins that the first call
  // advances the state by the same amount each time.
  Random::InitState(99);
  const int a = Random::Range(0, 1000);
  const float b = Random::Range(-5.0f, 5.0f);
  Random::InitState(99);
  EXPECT_EQ(Random::Range(0, 1000), a);
  EXPECT_EQ(Random::Range(-5.0f, 5.0f), b);
}

TEST(RandomGenerator, IntegerRangeCoversMinToMaxExcludingMax) {
  Random::InitState(1);
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) {
    const int v = Random::Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    seen.insert(v);
  }
  // The seven values are -3 to 3.
  EXPECT_EQ(seen.size(), 7u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Random::Range(10, 11), 10);

  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    // The width of this range does not fit in an int, so the arithmetic inside must be wider or it
    // would overflow.
    const int v = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    (v < 0 ? negative : positive) = true;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(RandomGenerator, EmptyIntegerRangeReturnsMin) {
  Random::InitState(3);
  EXPECT_EQ(Random::Range(5, 5), 5);
  // Ends in the wrong order count as an empty range and are not swapped.
  EXPECT_EQ(Random::Range(5, 2), 5);
  EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(RandomGenerator, FloatRangeReachesBothEnds) {
  // Seeds whose first draw has all 24 value bits clear or set (found by searching).
  Random::InitState(15115159);
  EXPECT_EQ(Random::Value(), 0.0f);
  Random::InitState(8280086);
  EXPECT_EQ(Random::Value(), 1.0f);
  Random::InitState(15115159);
  EXPECT_EQ(Random::Range(2.5f, 7.5f), 2.5f);
  Random::InitState(8280086);
  EXPECT_EQ(Random::Range(2.5f, 7.5f), 7.5f);
  Random::InitState(8280086);
  // Scaling and adding in float may land beside 0.3, so the upper end is checked for exact
  // equality.
  EXPECT_EQ(Random::Range(-0.1f, 0.3f), 0.3f);

  Random::InitState(5);
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::Range(-0.1f, 0.3f);
    ASSERT_GE(v, -0.1f);
    ASSERT_LE(v, 0.3f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // Each outer slice of 0.001 is a 400th of the range, so about 50 of the 20000 draws should fall
  // in it.
  EXPECT_LT(lo, -0.099f);
  EXPECT_GT(hi, 0.299f);
}

}  // namespace
