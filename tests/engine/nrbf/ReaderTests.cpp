// The strict reader: every malformed or foreign input is refused with a message saying where and what,
// and the limits hold.

#include <gtest/gtest.h>

#include <functional>

#include "NrbfTestSupport.h"
#include "SaveSamples.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/SaveFile.h"
#include "engine/nrbf/SaveSchema.h"
#include "engine/nrbf/Writer.h"

using namespace engine::nrbf;
using nrbftest::Bytes;
using nrbftest::Hex;

namespace {

Bytes DefaultBytes() { return EncodeGameData(GameData(), "Lib").Take(); }

// Makes an edit that swaps the first match of one pattern for another, which may be longer or
// shorter. The lambda keeps the bare pointers, so the arguments must outlive it, as string
// literals do. A pattern that is no longer in the file fails the test inside Replace instead of
// passing unnoticed.
std::function<Bytes(Bytes)> Swap(const char* from, const char* to) {
  return [from, to](Bytes b) { return nrbftest::Replace(std::move(b), Hex(from), Hex(to)); };
}

struct BadInput {
  const char* name;
  std::function<Bytes(Bytes)> edit;
  const char* message;
};

}  // namespace

// Edits of the default file; the layout is the one NrbfWriter.LaysOutRecordsAsTheStandardWriterDoes pins.
TEST(NrbfReader, RefusesMalformedAndForeignInputSayingWhereAndWhat) {
  // Integers are little-endian, so 63000000 is 99 and FFFFFF7F is 2147483647. A string length
  // holds seven bits per byte, low bits first: FF FF FF FF 07 is 28 set bits plus 7 << 28, again
  // 2147483647. Replace takes the first match, so a pattern carries enough neighbouring bytes to
  // hit the intended field: 0A'PlayerData' followed by 01000000 is the class with its member
  // count, while followed by 02000000 it is the member's type with its library id.
  const BadInput cases[] = {
      {"not a header", Swap("00 01000000 FFFFFFFF", "01 01000000 FFFFFFFF"),
       "found ClassWithId record (0x01), expected the serialisation header"},
      {"header id", Swap("01000000 FFFFFFFF 01000000", "01000000 00000000 01000000"), "header id 0, expected -1"},
      {"version", Swap("FFFFFFFF 01000000 00000000", "FFFFFFFF 02000000 00000000"), "format version 2.0, expected 1.0"},
      {"root missing", Swap("00 01000000", "00 63000000"), "names root object 99, which is not in the input"},
      {"root of another class", Swap("00 01000000", "00 05000000"),
       "the root is object 5 (a WeaponData), expected a GameData"},
      {"unknown class", Swap("08'GameData'", "08'GameDatX'"), "class 'GameDatX' is not one this reader accepts"},
      {"member count", Swap("0A'PlayerData' 01000000", "0A'PlayerData' 02000000"),
       "class 'PlayerData' has 2 members, expected 1"},
      {"member name", Swap("0B'PlayerCoins'", "0B'PlayerCoinX'"),
       "has member 'PlayerCoinX' where 'PlayerCoins' was expected"},
      {"binary type", Swap("'PlayerCoins' 00 08", "'PlayerCoins' 01 08"),
       "member 'PlayerCoins' of class 'PlayerData' has binary type 1, expected 0 (Int32)"},
      {"primitive type", Swap("'PlayerCoins' 00 08", "'PlayerCoins' 00 09"), "has primitive type 9, expected 8 (Int32)"},
      {"member class", Swap("0A'PlayerData' 02000000", "0A'PlayerDatX' 02000000"),
       "member 'm_PlayerData' of class 'GameData' has type 'PlayerDatX', expected 'PlayerData'"},
      {"array member as instance", Swap("0D'EpisodeData[]'", "0B'EpisodeData'"),
       "has type 'EpisodeData', expected 'EpisodeData[]'"},
      {"unknown library", Swap("'EpisodeData[]' 02000000 02000000", "'EpisodeData[]' 02000000 07000000"),
       "the library id of the class 7 names no library read before it"},
      {"name length beyond 31 bits", Swap("08'GameData'", "FF FF FF FF FF"), "length of the class name does not fit"},
      {"string not UTF-8", Swap("06'Level1'", "06'Level' FF"), "a string is not valid UTF-8"},
      {"boolean not 0 or 1", Swap("06'Level1' 01", "06'Level1' 02"), "boolean byte 2 is neither 0 nor 1"},
      {"duplicate id", Swap("05 04000000 0D'CharacterData'", "05 03000000 0D'CharacterData'"),
       "the object id 3 is already taken"},
      {"string where a reference belongs", Swap("09 03000000 09 04000000", "06 03000000 09 04000000"),
       "member 'm_PlayerData' of class 'GameData': found BinaryObjectString record (0x06), expected a member "
       "reference or null"},
      {"reference to id 0", Swap("09 06000000", "09 00000000"), "reference to id 0"},
      {"dangling reference", Swap("09 06000000", "09 63000000"),
       "member 'm_EpisodeData' of object 1 (a GameData) refers to id 99, which is not in the input"},
      {"reference to the wrong class", Swap("09 03000000 09 04000000", "09 04000000 09 04000000"),
       "member 'm_PlayerData' of object 1 (a GameData) refers to object 4 (a CharacterData), expected a PlayerData"},
      {"string member refers to an object", Swap("19000000 18000000 09 2C000000", "19000000 18000000 09 01000000"),
       "member 'Name' of object 25 (a WeaponSelectionData) refers to object 1 (a GameData), expected a string"},
      {"metadata of a non-class record", Swap("01 0F000000 0E000000", "01 0F000000 0B000000"),
       "metadata id 11 names no ClassWithMembersAndTypes record read before it"},
      {"array type", Swap("07 06000000 00", "07 06000000 01"), "array type 1, expected 0 (single-dimension)"},
      {"array element type", Swap("01000000 04 0B'EpisodeData'", "01000000 00 0B'EpisodeData'"),
       "array element binary type 0, expected 4 (Class)"},
      {"negative array length", Swap("07 0B000000 00 01000000 0A000000", "07 0B000000 00 01000000 FFFFFFFF"),
       "array length -1 is outside 0..65536"},
      {"huge array length", Swap("07 0B000000 00 01000000 0A000000", "07 0B000000 00 01000000 FFFFFF7F"),
       "array length 2147483647 is outside 0..65536"},
      {"huge string length", Swap("06'Level1'", "FF FF FF FF 07 'Level1'"),
       "a string is 2147483647 bytes, more than the limit of 65536"},
      {"huge null run", Swap("02000000 09 0E000000", "02000000 0E FFFFFF7F"),
       "a run of 2147483647 nulls overruns the array's 10 remaining slots"},
      {"null run overruns", Swap("02000000 09 0E000000", "02000000 0D 0B"),
       "a run of 11 nulls overruns the array's 10 remaining slots"},
      {"empty null run", Swap("02000000 09 0E000000", "02000000 0E 00000000"), "a run of 0 nulls"},
      {"object array record", Swap("07 06000000 00 01000000 01000000 04 0B'EpisodeData' 02000000", "10 06000000 01000000"),
       "found ArraySingleObject record (0x10), expected a library, class, array or message end"},
      {"unknown record", [](Bytes b) { b.back() = 0x2A; return b; },
       "found unknown record type 0x2A, expected a library, class, array or message end"},
      {"message end missing", [](Bytes b) { b.pop_back(); return b; },
       "unexpected end of input in the next record (the message end is missing)"},
      {"bytes after the end", [](Bytes b) { b.push_back(0); return b; }, "1 byte after the message end"},
      {"unreachable object",
       [](Bytes b) {
         // A ClassWithId record with id 99 that reuses the metadata of object 3, a PlayerData, and
         // holds the value 0.
         Bytes extra = Hex("01 63000000 03000000 00000000");
         // It goes in before the last byte, the message end, so the record is well placed and only
         // the lack of a reference to it is at fault.
         b.insert(b.end() - 1, extra.begin(), extra.end());
         return b;
       },
       "object 99 (a PlayerData) is not reachable from the root"},
  };
  const Bytes good = DefaultBytes();
  // Without this check a reader that refused everything could still get past the refusal checks
  // below.
  ASSERT_TRUE(ReadGraph(good, SaveSchema()));
  for (const BadInput& c : cases) {
    Bytes bad = c.edit(good);
    Result<Graph> read = ReadGraph(bad, SaveSchema());
    ASSERT_FALSE(read) << c.name;
    EXPECT_NE(read.GetError().message.find(c.message), std::string::npos) << c.name << ": " << read.GetError().message;
    EXPECT_LE(read.GetError().offset, bad.size()) << c.name;
  }
}

TEST(NrbfReader, ErrorOffsetPointsAtTheOffendingField) {
  Bytes bad = nrbftest::Replace(DefaultBytes(), Hex("0B'PlayerCoins'"), Hex("0B'PlayerCoinX'"));
  Result<Graph> read = ReadGraph(bad, SaveSchema());
  ASSERT_FALSE(read);
  // The 0B is the length prefix of the name, so the expected offset is that of the prefix and not
  // of the first letter.
  Bytes name = Hex("0B'PlayerCoinX'");
  auto at = std::search(bad.begin(), bad.end(), name.begin(), name.end());
  EXPECT_EQ(read.GetError().offset, static_cast<std::size_t>(at - bad.begin()));
  EXPECT_EQ(read.GetError().ToString().rfind("at byte " + std::to_string(read.GetError().offset) + ": ", 0), 0u);
}

TEST(NrbfReader, EveryTruncationIsACleanError) {
  for (const nrbftool::SampleGraph& sample : nrbftool::SampleGraphs()) {
    Bytes bytes = WriteGraph(sample.graph, SaveSchema(), WriteOptions{"Lib"}).Take();
    // Runs from the empty input to one byte short of the whole, so the last cut removes just the
    // message end.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      Result<Graph> read = ReadGraph(std::span(bytes.data(), length), SaveSchema());
      ASSERT_FALSE(read) << sample.name << " cut at " << length;
      // A cut in the middle of a count or a string must be reported as the end of input, not as a
      // bad value.
      EXPECT_NE(read.GetError().message.find("unexpected end of input"), std::string::npos)
          << sample.name << " cut at " << length << ": " << read.GetError().message;
    }
  }
}

// Each limit refuses the default file when set just below what it needs and accepts it at exactly that.
TEST(NrbfReader, LimitsHoldAtTheirBoundary) {
  const Bytes bytes = DefaultBytes();
  struct Case {
    const char* name;
    std::function<void(ReadLimits&, std::size_t)> set;
    // The smallest value at which the default file is still accepted, so it has to follow when the
    // default content changes: 43 objects pass at maxObjects 43 and fail at 42.
    std::size_t needed;
    // Where the text quotes a limit it is needed - 1, as in 79 for 80 values.
    const char* message;
  } cases[] = {
      {"bytes", [](ReadLimits& l, std::size_t n) { l.maxBytes = n; }, bytes.size(), "bytes, more than the limit of"},
      {"objects", [](ReadLimits& l, std::size_t n) { l.maxObjects = n; }, 43, "more than 42 objects"},
      {"values", [](ReadLimits& l, std::size_t n) { l.maxValues = n; }, 80, "more than 79 member values"},
      {"string bytes", [](ReadLimits& l, std::size_t n) { l.maxStringBytes = n; }, 22,
       "a member class name is 22 bytes, more than the limit of 21"},
      {"array length", [](ReadLimits& l, std::size_t n) { l.maxArrayLength = n; }, 10, "array length 10 is outside 0..9"},
      {"libraries", [](ReadLimits& l, std::size_t n) { l.maxLibraries = n; }, 1, "more than 0 libraries"},
      {"depth", [](ReadLimits& l, std::size_t n) { l.maxDepth = n; }, 6, "objects nest deeper than the limit of 5"},
      {"tree values", [](ReadLimits& l, std::size_t n) { l.maxTreeValues = n; }, 80, "expands to more than 79 values"},
  };
  for (const Case& c : cases) {
    ReadLimits limits;
    c.set(limits, c.needed);
    EXPECT_TRUE(ReadGraph(bytes, SaveSchema(), limits)) << c.name;
    // Only this limit moves, and by one, so the refusal is due to it alone.
    c.set(limits, c.needed - 1);
    Result<Graph> read = ReadGraph(bytes, SaveSchema(), limits);
    ASSERT_FALSE(read) << c.name;
    EXPECT_NE(read.GetError().message.find(c.message), std::string::npos) << c.name << ": " << read.GetError().message;
  }
}

// A few kilobytes that would expand to millions of values if shared objects were copied along every path:
// a thousand references to one episode whose thousand slots all hold one level.
TEST(NrbfReader, RefusesASmallFileThatExpandsHugely) {
  // Builds a graph in which all slots of the episode array refer to one episode and all slots of
  // its level array to one level. The default data supplies the objects, reached by position: root
  // member 5, the first episode, its member 2, the first level.
  auto fanOut = [](std::uint32_t episodes, std::uint32_t levels) {
    Graph graph = ToGraph(GameData());
    std::uint32_t episodeArray = std::get<ObjectRef>(graph.At(graph.root, 5)).index;
    // The reference is copied out before SetValues replaces the slots it came from.
    Value episode = graph.At(episodeArray, 0);
    std::uint32_t levelArray = std::get<ObjectRef>(graph.At(std::get<ObjectRef>(episode).index, 2)).index;
    Value level = graph.At(levelArray, 0);
    graph.SetValues(episodeArray, std::vector<Value>(episodes, episode));
    graph.SetValues(levelArray, std::vector<Value>(levels, level));
    return WriteGraph(graph, SaveSchema(), WriteOptions{"Lib"}).Take();
  };
  // The 10 by 10 case shows that sharing itself is accepted; what is limited is the expanded size.
  Bytes small = fanOut(10, 10);
  Result<Graph> read = ReadGraph(small, SaveSchema());
  ASSERT_TRUE(read) << read.GetError().ToString();
  EXPECT_EQ(FromGraph(read.Get()).m_EpisodeData->size(), 10u);

  // 1000 episodes with 1000 levels each make 1000000 level slots when expanded, and the members of
  // each level carry the total past 1048576. Both arrays stay below the array limit of 65536, so
  // that limit does not step in first.
  Bytes huge = fanOut(1000, 1000);
  // The 2000 references take 5 bytes each, a 09 and a four-byte id, which is 10000 bytes; the rest
  // of the file has to fit in what remains.
  EXPECT_LT(huge.size(), 20000u);
  read = ReadGraph(huge, SaveSchema());
  ASSERT_FALSE(read);
  EXPECT_NE(read.GetError().message.find("expands to more than 1048576 values"), std::string::npos)
      << read.GetError().message;
}

// A schema whose class refers to itself allows cycles and long chains; the reader refuses both.
TEST(NrbfReader, RefusesCyclesAndChainsDeeperThanTheLimit) {
  // The one member of Node refers to a Node, so both a long chain and a ring fit the schema.
  Schema schema("Node", {ClassDef{"Node", {MemberDef{"next", MemberType::Object, "Node"}}}});
  auto chain = [](std::uint32_t length, bool closed) {
    Graph graph;
    for (std::uint32_t i = 0; i < length; ++i) graph.Add(ObjectKind::Instance, 0, {std::monostate{}});
    // Written as i + 1 < length because length - 1 would wrap for 0. The last node keeps its null
    // unless the chain is closed.
    for (std::uint32_t i = 0; i + 1 < length; ++i) graph.At(i, 0) = ObjectRef{i + 1};
    if (closed) graph.At(length - 1, 0) = ObjectRef{0};
    return graph;
  };
  // The writer accepts the ring 0, 1, 2, 0, so the refusal comes from the reader. Index 0 in the
  // graph is object 1 in the file.
  Result<Bytes> cycle = WriteGraph(chain(3, true), schema, WriteOptions{"Lib"});
  ASSERT_TRUE(cycle);
  Result<Graph> read = ReadGraph(cycle.Get(), schema);
  ASSERT_FALSE(read);
  EXPECT_NE(read.GetError().message.find("refers back to object 1 (a Node), making a cycle"), std::string::npos)
      << read.GetError().message;

  // With the default limits 64 nodes are accepted and 65 refused, which pins the exact boundary.
  Bytes deep = WriteGraph(chain(64, false), schema, WriteOptions{"Lib"}).Take();
  EXPECT_TRUE(ReadGraph(deep, schema));
  deep = WriteGraph(chain(65, false), schema, WriteOptions{"Lib"}).Take();
  read = ReadGraph(deep, schema);
  ASSERT_FALSE(read);
  EXPECT_NE(read.GetError().message.find("nest deeper than the limit of 64"), std::string::npos);

  ReadLimits unbounded;
  // A maxDepth of 2^40 does not lift kMaxDepthCeiling: a chain one node longer than the ceiling is
  // still refused. The shift is done in size_t because 1 << 40 does not fit an int.
  unbounded.maxDepth = std::size_t{1} << 40;
  deep = WriteGraph(chain(kMaxDepthCeiling + 1, false), schema, WriteOptions{"Lib"}).Take();
  EXPECT_FALSE(ReadGraph(deep, schema, unbounded));
}
