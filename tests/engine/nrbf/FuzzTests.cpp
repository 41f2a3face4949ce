// A seeded mutation loop over valid files: whatever the bytes, the reader returns a graph or a clean
// error, and any graph it accepts survives writing and reading again unchanged. tools/nrbf/fuzz.sh runs
// the same check for as long as one likes under libFuzzer.

#include <gtest/gtest.h>

#include <random>

#include "NrbfTestSupport.h"
#include "SaveSamples.h"
#include "engine/nrbf/CanonicalDump.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/SaveSchema.h"
#include "engine/nrbf/Writer.h"

using namespace engine::nrbf;
using nrbftest::Bytes;

namespace {

// One generator supplies the choice of seed, the number of edits and every position and value, so
// the fixed seed repeats the same run and the iteration number in a failure leads back to its
// input. One extra draw shifts all later inputs.
class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : m_rng(seed) {}

  // Uniform in 0..n-1. The check for 0 keeps n - 1 from wrapping to the largest size_t; the 0
  // returned then is no valid index into an empty container.
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(m_rng); }

  // Applies one of seven edits in place, each equally likely. An edit may change nothing, as a bit
  // flip does on an empty b, so a mutated file can still be valid. seeds must not be empty.
  void Mutate(Bytes& b, const std::vector<Bytes>& seeds) {
    static constexpr std::uint8_t kBytes[] = {0x00, 0x01, 0x02, 0x05, 0x06, 0x07, 0x09, 0x0A,
                                              0x0B, 0x0C, 0x0D, 0x0E, 0x10, 0x7F, 0x80, 0xFF};
    static constexpr std::uint32_t kWords[] = {0, 1, 2, 3, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 255, 256, 65535,
                                               65536, 10, 44};
    switch (Below(7)) {
      case 0:
        if (!b.empty()) b[Below(b.size())] ^= static_cast<std::uint8_t>(1u << Below(8));
        break;
      case 1:
        if (!b.empty()) b[Below(b.size())] = kBytes[Below(std::size(kBytes))];
        break;
      case 2:
        if (b.size() >= 4) {
          // The last possible start is size - 4, so all four bytes fit: with 4 bytes, Below(1)
          // gives 0.
          std::size_t at = Below(b.size() - 3);
          std::uint32_t word = Below(4) == 0 ? static_cast<std::uint32_t>(Below(50)) : kWords[Below(std::size(kWords))];
          for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(word >> (8 * i));
        }
        break;
      case 3:
        if (!b.empty()) {
          std::size_t at = Below(b.size());
          // Removes 1 to 16 bytes, cut off at the end: of 10 bytes, at = 8 with a draw of 5 asks
          // for end 14 and gets 10, removing two.
          b.erase(b.begin() + at, b.begin() + std::min(b.size(), at + 1 + Below(16)));
        }
        break;
      case 4:
        if (!b.empty()) {
          std::size_t at = Below(b.size());
          std::size_t length = std::min(b.size() - at, 1 + Below(32));
          // Copied out first, because a vector must not insert a range of its own elements.
          Bytes chunk(b.begin() + at, b.begin() + at + length);
          b.insert(b.begin() + Below(b.size() + 1), chunk.begin(), chunk.end());
        }
        break;
      case 5:
        b.resize(Below(b.size() + 1));
        break;
      default: {
        const Bytes& other = seeds[Below(seeds.size())];
        std::size_t from = Below(other.size());
        std::size_t length = std::min(other.size() - from, 1 + Below(64));
        std::size_t at = Below(b.size() + 1);
        // Near the end fewer bytes are erased than inserted, so b can grow: 100 bytes with at 90
        // and length 64 lose 10, gain 64 and end at 154.
        b.erase(b.begin() + at, b.begin() + std::min(b.size(), at + length));
        b.insert(b.begin() + at, other.begin() + from, other.begin() + from + length);
      }
    }
  }

 private:
  std::mt19937_64 m_rng;
};

}  // namespace

TEST(NrbfFuzz, MutatedFilesGiveAGraphOrACleanError) {
  std::vector<Bytes> seeds;
  for (const nrbftool::SampleGraph& sample : nrbftool::SampleGraphs())
    seeds.push_back(WriteGraph(sample.graph, SaveSchema(), WriteOptions{"Lib"}).Take());
  Mutator mutator(0x5EED2024);
  int accepted = 0, refused = 0;
  for (int iteration = 0; iteration < 6000; ++iteration) {
    Bytes input = seeds[mutator.Below(seeds.size())];
    for (std::size_t n = 1 + mutator.Below(4); n > 0; --n) mutator.Mutate(input, seeds);
    Result<Graph> read = ReadGraph(input, SaveSchema());
    if (!read) {
      ++refused;
      ASSERT_FALSE(read.GetError().message.empty()) << "iteration " << iteration;
      ASSERT_LE(read.GetError().offset, input.size()) << "iteration " << iteration;
      continue;
    }
    ++accepted;
    Result<Bytes> again = WriteGraph(read.Get(), SaveSchema(), WriteOptions{"Lib"});
    ASSERT_TRUE(again) << "iteration " << iteration << ": " << again.GetError().ToString();
    Result<Graph> reread = ReadGraph(again.Get(), SaveSchema());
    ASSERT_TRUE(reread) << "iteration " << iteration << ": " << reread.GetError().ToString();
    // Compares content through the dump; nothing here requires the rewritten bytes to equal the
    // input.
    ASSERT_EQ(DumpCanonical(reread.Get(), SaveSchema()), DumpCanonical(read.Get(), SaveSchema()))
        << "iteration " << iteration;
  }
  // Both outcomes must occur, or the mutations are not exercising the reader.
  EXPECT_GT(accepted, 20);
  EXPECT_GT(refused, 1000);
}
