// Saving and loading go straight between the records and bytes, and fall back on the generic graph for
// what that way leaves to it. Either way the bytes, the records and the errors must be the generic way's:
// for records of every shape, and for every file one byte away from a good one.

#include <gtest/gtest.h>

#include <string>

#include "NrbfTestSupport.h"
#include "SaveSamples.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/SaveFile.h"
#include "engine/nrbf/SaveSchema.h"
#include "engine/nrbf/Writer.h"

using namespace engine::nrbf;
using nrbftest::Bytes;

namespace {

// The reference for writing: records become a graph, and the graph becomes bytes. The "Lib" option
// has to match the one the tests give to EncodeGameData, or the byte comparison would fail for
// that reason alone.
Result<Bytes> GenericWrite(const GameData& data) { return WriteGraph(ToGraph(data), SaveSchema(), WriteOptions{"Lib"}); }

// The reference for reading, in two stages: bytes to graph, then graph to records. An error from
// either stage comes back as the result. The limits apply to the first stage.
Result<GameData> GenericRead(const Bytes& bytes, const ReadLimits& limits = {}) {
  Result<Graph> graph = ReadGraph(bytes, SaveSchema(), limits);
  if (!graph) return graph.GetError();
  return FromGraph(graph.Get());
}

/// Same records, or the same error at the same place.
::testing::AssertionResult SameRead(const Result<GameData>& a, const Result<GameData>& b) {
  // There are two ways to agree: both reads succeed with equal records, or both fail with the same
  // error text. One success against one failure counts as a difference, and the message then shows
  // what each side did.
  if (a && b) {
    if (a.Get() == b.Get()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "different records:\n" << DumpCanonical(a.Get()) << DumpCanonical(b.Get());
  }
  if (!a && !b && a.GetError().ToString() == b.GetError().ToString()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << (a ? "read" : a.GetError().ToString()) << " vs "
                                       << (b ? "read" : b.GetError().ToString());
}

// One set of records to encode, with the name that SCOPED_TRACE prints when a check on it fails.
struct Shape {
  const char* name;
  GameData data;
};

// Applies one change to the default content. The parameter is a plain function pointer, so the
// lambdas passed in cannot capture anything.
GameData With(void (*change)(GameData&)) {
  GameData d;
  change(d);
  return d;
}

// The changes index into the default content with at(), which throws when an entry is missing.
// Shrinking the defaults, for example to fewer than five levels in the first episode, breaks this
// list before any codec runs.
std::vector<Shape> Shapes() {
  return {
      {"Default", GameData()},
      {"Blank", GameData(Blank{})},
      {"NullMembersAndSlots", With([](GameData& d) {
         // Nulls at four depths: a whole member, a slot in the weapon list, a slot in a level
         // list, and a string inside a level.
         d.m_PlayerData.reset();
         d.m_WeaponData->m_Weapons->at(1).reset();
         d.m_EpisodeData->at(0)->m_LevelData->at(3).reset();
         d.m_EpisodeData->at(0)->m_LevelData->at(4)->LevelSceneName.reset();
       })},
      {"LongRunsOfEmptySlots", With([](GameData& d) {
         // 300 is more than a one-byte count can hold. The second episode has three slots with the
         // middle one set, so a filled slot sits between its two neighbours.
         d.m_EpisodeData->push_back(EpisodeData(300, true));
         d.m_EpisodeData->push_back(EpisodeData(3, false));
         d.m_EpisodeData->back()->m_LevelData->at(1) = LevelData("Middle", true);
       })},
      {"SharedAndRepeatedStrings", With([](GameData& d) {
         // Equal text turns up in many places, next to an empty string. How repeats are stored
         // changes the bytes, so both writers have to make the same choice for each string.
         for (auto& level : *d.m_EpisodeData->at(0)->m_LevelData) level->LevelSceneName = "Same";
         d.m_EpisodeData->at(0)->m_LevelData->at(2)->LevelSceneName = "";
         d.m_WeaponData->m_Weapons->at(0)->Weapon->at(2)->Name = "Level3";
       })},
      {"LongAndWideStrings", With([](GameData& d) {
         // String lengths are stored seven bits to a byte, so 200 needs two length bytes where
         // anything up to 127 needs one. The next string mixes characters of two, three and four
         // UTF-8 bytes.
         d.m_EpisodeData->at(0)->m_LevelData->at(0)->LevelSceneName = std::string(200, 'x');
         d.m_EpisodeData->at(0)->m_LevelData->at(1)->LevelSceneName = "Schulhof \xC3\xBC \xE4\xB8\xAD \xF0\x9F\x98\x80";
       })},
      {"ManyDistinctStrings", With([](GameData& d) {
         // emplace() swaps the level list for an empty one before filling it. Of the 80 names, i %
         // 50 gives 50 different ones, and entries 50 to 79 repeat "Extra0" to "Extra29".
         d.m_EpisodeData->push_back(EpisodeData(0, true));
         d.m_EpisodeData->back()->m_LevelData.emplace();
         for (int i = 0; i < 80; ++i)
           d.m_EpisodeData->back()->m_LevelData->emplace_back(LevelData("Extra" + std::to_string(i % 50), i % 3 == 0));
       })},
      {"NegativeAndLargeNumbers", With([](GameData& d) {
         // A negative value and both ends of the int range. The smallest int is spelled as a
         // subtraction because 2147483648 does not fit an int literal.
         d.m_PlayerData->PlayerCoins = -20;
         d.CurrentLevel = 2147483647;
         d.m_WeaponData->CurrentHeavyWeapon = -2147483647 - 1;
       })},
  };
}

TEST(SaveCodec, WritesTheGenericWritersBytesAndReadsThemBack) {
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    Result<Bytes> ours = EncodeGameData(shape.data, "Lib");
    Result<Bytes> generic = GenericWrite(shape.data);
    ASSERT_TRUE(ours && generic);
    // Three checks that build on each other: the bytes match, the two readers agree on them, and
    // the result equals the starting records. The last is needed because two readers could also
    // agree on a wrong answer or on an error.
    EXPECT_EQ(ours.Get(), generic.Get());
    EXPECT_TRUE(SameRead(DecodeGameData(ours.Get()), GenericRead(generic.Get())));
    EXPECT_TRUE(DecodeGameData(ours.Get()).Get() == shape.data);
  }
}

TEST(SaveCodec, RefusesWhatTheGenericWriterRefusesWithItsMessage) {
  GameData bad;
  // 0xC3 opens a two-byte UTF-8 character, but the string ends there, so the text is malformed.
  bad.m_EpisodeData->at(0)->m_LevelData->at(5)->LevelSceneName = "bad\xC3";
  Result<Bytes> ours = EncodeGameData(bad, "Lib");
  Result<Bytes> generic = GenericWrite(bad);
  ASSERT_FALSE(ours);
  ASSERT_FALSE(generic);
  EXPECT_EQ(ours.GetError().ToString(), generic.GetError().ToString());
}

TEST(SaveCodec, ReadsOtherLayoutsAsTheStrictReaderDoes) {
  // The sample graphs share objects and order them in other ways.
  for (const auto& sample : nrbftool::SampleGraphs()) {
    SCOPED_TRACE(sample.name);
    Result<Bytes> bytes = WriteGraph(sample.graph, SaveSchema(), WriteOptions{"Lib"});
    // A sample the generic writer refuses yields no bytes to compare, so it is skipped.
    if (!bytes) continue;
    EXPECT_TRUE(SameRead(DecodeGameData(bytes.Get()), GenericRead(bytes.Get())));
  }
}

TEST(SaveCodec, EveryFileOneByteFromAGoodOneReadsAsTheStrictReaderReadsIt) {
  // The emptied weapon slot puts a null among the bytes, so the changes below hit that encoding
  // too.
  const Bytes good = EncodeGameData(With([](GameData& d) { d.m_WeaponData->m_Weapons->at(1).reset(); }), "Lib").Take();
  for (std::size_t i = 0; i < good.size(); ++i)
    for (int delta : {1, -1, 0x80}) {
      // Adding 1, taking 1 away and flipping the top bit reach neighbouring and distant values.
      // The cast wraps round, so 0xFF + 1 becomes 0x00.
      Bytes changed = good;
      changed[i] = static_cast<std::uint8_t>(changed[i] + delta);
      EXPECT_TRUE(SameRead(DecodeGameData(changed), GenericRead(changed))) << "byte " << i << " + " << delta;
    }
  // Tries each proper beginning of the file, from no bytes at all to one byte short of the whole.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    const Bytes shorter(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_TRUE(SameRead(DecodeGameData(shorter), GenericRead(shorter))) << "cut at " << cut;
  }
}

TEST(SaveCodec, HoldsToTheLimitsAsTheStrictReaderDoes) {
  const Bytes good = EncodeGameData(GameData(), "Lib").Take();
  // Each entry tightens one limit and leaves the rest at their defaults, so a difference points to
  // a single limit. What is checked is agreement between the readers, not that a given limit
  // refuses the file.
  ReadLimits tight[6];
  tight[0].maxBytes = good.size() - 1;
  tight[1].maxObjects = 20;
  tight[2].maxValues = 40;
  tight[3].maxArrayLength = 4;
  tight[4].maxDepth = 5;
  tight[5].maxTreeValues = 60;
  for (const ReadLimits& limits : tight) EXPECT_TRUE(SameRead(DecodeGameData(good, limits), GenericRead(good, limits)));
}

}  // namespace
