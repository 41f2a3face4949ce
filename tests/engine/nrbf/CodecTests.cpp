// The writer's layout on a graph small enough to spell out byte by byte, and the round trips between
// structs, graphs and bytes.

#include <gtest/gtest.h>

#include "NrbfTestSupport.h"
#include "SaveSamples.h"
#include "engine/nrbf/CanonicalDump.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/SaveFile.h"
#include "engine/nrbf/SaveSchema.h"
#include "engine/nrbf/Writer.h"

using namespace engine::nrbf;
using nrbftest::Bytes;
using nrbftest::Hex;

namespace {

/// R { Int32 n; String s; E[] a; Double d; }  E { String t; }
Schema SmallSchema() {
  return Schema("R", {ClassDef{"R",
                               {MemberDef{"n", MemberType::Int32}, MemberDef{"s", MemberType::String},
                                MemberDef{"a", MemberType::ObjectArray, "E"},
                                MemberDef{"d", MemberType::Double}}},
                      ClassDef{"E", {MemberDef{"t", MemberType::String}}}});
}

}  // namespace

// Ids in order of first mention, with a number drawn from the id counter at every lookup except a repeat
// of the one just before; the string written once and then referred to; the second E reusing the first
// one's metadata; a run of two empty slots; nested objects after the object that refers to them.
TEST(NrbfWriter, LaysOutRecordsAsTheStandardWriterDoes) {
  Schema schema = SmallSchema();
  Graph graph;
  graph.root = graph.Add(ObjectKind::Instance, 0).index;
  ObjectRef array = graph.Add(ObjectKind::Array, 1);
  ObjectRef first = graph.Add(ObjectKind::Instance, 1, {std::string("hi")});
  ObjectRef second = graph.Add(ObjectKind::Instance, 1, {std::string("yo")});
  graph.SetValues(array.index, {first, first, std::monostate{}, std::monostate{}, second, first});
  graph.SetValues(graph.root, {std::int32_t{-2}, std::string("hi"), array, 0.5});

  Result<Bytes> bytes = WriteGraph(graph, schema, WriteOptions{"Lib"});
  ASSERT_TRUE(bytes) << bytes.GetError().ToString();
  Bytes expected = Hex(
      "00 01000000 FFFFFFFF 01000000 00000000 "  // header: root 1
      "0C 02000000 03'Lib' "                     // library 2
      "05 01000000 01'R' 04000000 01'n' 01's' 01'a' 01'd' 00 01 04 00 08 03'E[]' 02000000 06 02000000 "
      "FEFFFFFF 06 03000000 02'hi' 09 04000000 000000000000E03F "
      "07 04000000 00 01000000 06000000 04 01'E' 02000000 "  // the array, id 4
      "09 05000000 09 05000000 0D 02 09 06000000 09 05000000 "  // the last lookup of 5 draws 7
      "05 05000000 01'E' 01000000 01't' 01 02000000 09 03000000 "  // "hi" again draws 8
      "01 06000000 05000000 06 09000000 02'yo' "
      "0B");
  EXPECT_EQ(bytes.Get(), expected);
}

TEST(NrbfWriter, RefusesGraphsThatDoNotFitTheSchema) {
  Schema schema = SmallSchema();
  auto make = [](std::vector<Value> rootValues, std::vector<Value> arrayValues) {
    Graph graph;
    graph.Add(ObjectKind::Instance, 0, std::move(rootValues));
    graph.Add(ObjectKind::Array, 1, std::move(arrayValues));
    graph.Add(ObjectKind::Instance, 0);
    return graph;
  };
  const ObjectRef array{1};
  struct Case {
    const char* name;
    Graph graph;
    const char* message;
  } cases[] = {
      {"int for a string", make({1, 2, array, 0.0}, {}), "member s does not hold a String"},
      {"float for a double", make({1, "x", array, 0.5f}, {}), "member d does not hold a Double"},
      {"missing member", make({1, "x", array}, {}), "has 3 values, but class R has 4 members"},
      {"reference out of range", make({1, "x", ObjectRef{7}, 0.0}, {}), "refers to object 7, which the graph"},
      {"instance for an array", make({1, "x", ObjectRef{2}, 0.0}, {}), "which is not an array of E"},
      {"element of the wrong class", make({1, "x", array, 0.0}, {ObjectRef{2}}), "which is not a E"},
      {"string not UTF-8", make({1, "bad\xC3", array, 0.0}, {}), "holds a string that is not UTF-8"},
  };
  for (const Case& c : cases) {
    Result<Bytes> bytes = WriteGraph(c.graph, schema, WriteOptions{"Lib"});
    ASSERT_FALSE(bytes) << c.name;
    EXPECT_NE(bytes.GetError().message.find(c.message), std::string::npos) << c.name << ": " << bytes.GetError().message;
  }
}

// Bytes -> graph -> bytes is the identity for everything our writer makes, the graph read back dumps the
// same, and structs survive bytes unchanged.
TEST(NrbfCodec, SampleGraphsRoundTrip) {
  for (const nrbftool::SampleGraph& sample : nrbftool::SampleGraphs()) {
    SCOPED_TRACE(sample.name);
    Result<Bytes> bytes = WriteGraph(sample.graph, SaveSchema(), WriteOptions{"Lib"});
    ASSERT_TRUE(bytes) << bytes.GetError().ToString();
    Result<Graph> read = ReadGraph(bytes.Get(), SaveSchema());
    ASSERT_TRUE(read) << read.GetError().ToString();
    EXPECT_EQ(DumpCanonical(read.Get(), SaveSchema()), DumpCanonical(sample.graph, SaveSchema()));
    Result<Bytes> again = WriteGraph(read.Get(), SaveSchema(), WriteOptions{"Lib"});
    ASSERT_TRUE(again);
    EXPECT_EQ(again.Get(), bytes.Get());

    GameData data = FromGraph(read.Get());
    EXPECT_EQ(DumpCanonical(data), DumpCanonical(sample.graph, SaveSchema()));
    Result<Bytes> encoded = EncodeGameData(data);
    ASSERT_TRUE(encoded);
    Result<GameData> decoded = DecodeGameData(encoded.Get());
    ASSERT_TRUE(decoded) << decoded.GetError().ToString();
    EXPECT_TRUE(decoded.Get() == data);
  }
}

// Structs share nothing, so an instance the graph reached twice is written twice after the round trip,
// and changing one copy leaves the other alone.
TEST(NrbfCodec, SharedInstancesBecomeCopiesInStructs) {
  const std::vector<nrbftool::SampleGraph> samples = nrbftool::SampleGraphs();
  const nrbftool::SampleGraph& shared = samples[2];
  ASSERT_EQ(shared.name, "shared");
  GameData data = FromGraph(shared.graph);
  std::vector<std::optional<EpisodeData>>& episodes = *data.m_EpisodeData;
  ASSERT_EQ(episodes.size(), 2u);
  EXPECT_TRUE(episodes[0] == episodes[1]);
  (*episodes[0]->m_LevelData)[5]->Unlock = true;
  EXPECT_FALSE((*episodes[0]->m_LevelData)[2]->Unlock);
  EXPECT_FALSE((*episodes[1]->m_LevelData)[5]->Unlock);
}

TEST(NrbfCodec, DefaultContentIsWhatAFirstRunWrites) {
  GameData data;
  ASSERT_TRUE(data.m_EpisodeData && data.m_EpisodeData->size() == 1);
  const EpisodeData& episode = *(*data.m_EpisodeData)[0];
  EXPECT_EQ(episode.EpisodeTotalLevel, 10);
  ASSERT_EQ(episode.m_LevelData->size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ((*episode.m_LevelData)[i]->LevelSceneName, "Level" + std::to_string(i + 1));
    EXPECT_EQ((*episode.m_LevelData)[i]->Unlock, i == 0);
  }
  ASSERT_EQ(data.m_WeaponData->m_Weapons->size(), 2u);
  for (const std::optional<WeaponCategoriesData>& category : *data.m_WeaponData->m_Weapons) {
    ASSERT_EQ(category->Weapon->size(), 5u);
    for (std::size_t w = 0; w < 5; ++w) {
      EXPECT_EQ((*category->Weapon)[w]->Name, "Weapon");
      EXPECT_EQ((*category->Weapon)[w]->unlock, w == 0);
    }
  }
  EXPECT_EQ(data.m_PlayerData->PlayerCoins, 0);
  EXPECT_EQ(data.m_CharacterData->CurrentCharacter, 0);
}
