// The canonical dump: paths, values, nulls, arrays, shared objects and string escaping.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>

#include "NrbfTestSupport.h"
#include "SaveSamples.h"
#include "engine/nrbf/CanonicalDump.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/SaveSchema.h"
#include "engine/nrbf/Utf8.h"
#include "engine/nrbf/Writer.h"

using namespace engine::nrbf;

// Pins down the exact text of the canonical dump, from single strings up to whole object graphs.
// AppendEscaped and FindInvalidUtf8 are tested alone first, then DumpCanonical on structs and on
// graphs with their schema. Escaping repairs what it can and always yields text, whereas
// FindInvalidUtf8 reports the first offending position. The last test also sends values through
// WriteGraph and ReadGraph, so its dump covers the codec as well.
TEST(NrbfDump, EscapesStringsCanonically) {
  struct Case {
    const char* name;
    // A std::string rather than a C string, because the control character case begins with a NUL
    // byte and needs an explicit length.
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "Level4", "Level4"},
      {"backslash", "a\\b", "a\\\\b"},
      {"tab, line feed, carriage return", "a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"other C0 controls", std::string("\x00\x01\x1F", 3), "\\u0000\\u0001\\u001F"},
      {"DEL and C1 controls", "\x7F\xC2\x80\xC2\x9F", "\\u007F\\u0080\\u009F"},
      {"first character after C1 stays", "\xC2\xA0", "\xC2\xA0"},
      {"non-ASCII stays raw", "Übung – 第三关 🎮", "Übung – 第三关 🎮"},
      {"quotes and equals stay", "\"=<null>'", "\"=<null>'"},
      {"lone high surrogate", "a\xED\xA0\x80z", "a\\uD800z"},
      {"lone low surrogate", "\xED\xBF\xBF", "\\uDFFF"},
      {"surrogate pair in two sequences", "\xED\xA0\xBD\xED\xB8\x80", "\xF0\x9F\x98\x80"},
      {"high surrogate then a letter", "\xED\xA0\xBDx", "\\uD83Dx"},
      {"malformed byte", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"truncated sequence", "\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong form", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, since AppendEscaped adds to what is already there.
    std::string out;
    AppendEscaped(out, c.in);
    EXPECT_EQ(out, c.out) << c.name;
  }
}

// The result is the byte offset where the bad sequence starts, not where it breaks off: "xy" plus
// a lone lead byte gives 2. Offset 0 is a real finding, so valid text is reported as nullopt.
// Encoded surrogates are invalid here although AppendEscaped accepts them.
TEST(NrbfDump, FindsInvalidUtf8) {
  EXPECT_EQ(FindInvalidUtf8("plain Übung 🎮"), std::nullopt);
  EXPECT_EQ(FindInvalidUtf8("ab\xED\xA0\x80"), 2u);  // an encoded surrogate
  EXPECT_EQ(FindInvalidUtf8("\xF4\x90\x80\x80"), 0u);  // above U+10FFFF
  EXPECT_EQ(FindInvalidUtf8("x\xE0\x80\xAF"), 1u);  // overlong
  EXPECT_EQ(FindInvalidUtf8("xy\xC3"), 2u);  // cut short
}

TEST(NrbfDump, WritesOneLinePerFieldDepthFirstWithNullsAndArrays) {
  // Blank leaves out the default content, so whatever is not set below stays null, as
  // m_CharacterData does.
  GameData data{Blank{}};
  data.m_PlayerData = PlayerData(-20);
  data.m_WeaponData.emplace(Blank{});
  data.m_WeaponData->CurrentLightWeapon = 1;
  // Three empty slots: the first stays null, the second gets an object whose own array is null,
  // and the third gets one weapon without a name. Each kind of null must end the dump at its own
  // depth.
  data.m_WeaponData->m_Weapons.emplace(3);
  (*data.m_WeaponData->m_Weapons)[1].emplace();
  WeaponCategoriesData& third = (*data.m_WeaponData->m_Weapons)[2].emplace(1);
  (*third.Weapon)[0].emplace(true).Name.reset();
  data.CurrentEpisode = 2;
  data.CurrentLevel = -3;
  data.m_EpisodeData.emplace(1);
  EpisodeData& episode = (*data.m_EpisodeData)[0].emplace(2, false);
  // Differs on purpose from the two level slots made above: the Length line must come from the
  // array, not from this field.
  episode.EpisodeTotalLevel = 1;
  (*episode.m_LevelData)[0].emplace("a\\b", true);

  // A null takes one line and nothing below it, and an array's Length comes before its elements.
  // The level name a\b shows that values go through the escaping.
  EXPECT_EQ(DumpCanonical(data),
            "m_PlayerData.PlayerCoins=-20\n"
            "m_CharacterData=<null>\n"
            "m_WeaponData.CurrentLightWeapon=1\n"
            "m_WeaponData.CurrentHeavyWeapon=0\n"
            "m_WeaponData.CurrentRangedWeapon=0\n"
            "m_WeaponData.m_Weapons.Length=3\n"
            "m_WeaponData.m_Weapons[0]=<null>\n"
            "m_WeaponData.m_Weapons[1].Weapon=<null>\n"
            "m_WeaponData.m_Weapons[2].Weapon.Length=1\n"
            "m_WeaponData.m_Weapons[2].Weapon[0].Name=<null>\n"
            "m_WeaponData.m_Weapons[2].Weapon[0].unlock=true\n"
            "CurrentEpisode=2\n"
            "CurrentLevel=-3\n"
            "m_EpisodeData.Length=1\n"
            "m_EpisodeData[0].EpisodeTotalLevel=1\n"
            "m_EpisodeData[0].Unlock=false\n"
            "m_EpisodeData[0].m_LevelData.Length=2\n"
            "m_EpisodeData[0].m_LevelData[0].LevelSceneName=a\\\\b\n"
            "m_EpisodeData[0].m_LevelData[0].Unlock=true\n"
            "m_EpisodeData[0].m_LevelData[1]=<null>\n");
}

TEST(NrbfDump, DefaultContentHasTheFamiliarLines) {
  std::string text = DumpCanonical(GameData());
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(text.rfind("m_PlayerData.PlayerCoins=0\n", 0), 0u);
  // The leading line feed ties the match to a whole line, and index 3 holds Level4 because names
  // count from 1.
  EXPECT_NE(text.find("\nm_EpisodeData[0].m_LevelData[3].LevelSceneName=Level4\n"), std::string::npos);
  EXPECT_NE(text.find("\nm_WeaponData.m_Weapons[1].Weapon[4].unlock=false\n"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

TEST(NrbfDump, ObjectReachedTwiceIsWrittenInFullAtEachPath) {
  // Kept in a local variable so that the reference taken from it stays valid; the name check
  // guards against a changed sample order.
  const std::vector<nrbftool::SampleGraph> samples = nrbftool::SampleGraphs();
  const nrbftool::SampleGraph& shared = samples[2];
  ASSERT_EQ(shared.name, "shared");
  std::string text = DumpCanonical(shared.graph, SaveSchema());
  // Slot 5 shows the name that belongs to slot 2 because both refer to one object. The dump
  // repeats its fields and does not mark the sharing.
  EXPECT_NE(text.find("m_EpisodeData[0].m_LevelData[5].LevelSceneName=Level3\n"), std::string::npos);
  EXPECT_NE(text.find("m_EpisodeData[0].m_LevelData[2].LevelSceneName=Level3\n"), std::string::npos);
  EXPECT_NE(text.find("m_EpisodeData[1].m_LevelData[5].LevelSceneName=Level3\n"), std::string::npos);
  EXPECT_NE(text.find("m_WeaponData.m_Weapons[1].Weapon[4].Name=Weapon\n"), std::string::npos);
}

// Every primitive type the codec carries, through bytes and back, at its extremes.
TEST(NrbfDump, PrimitiveTypesRoundTripAndPrintInDecimal) {
  using T = MemberType;
  // Double appears twice to carry both negative zero and a very large value.
  const T types[] = {T::Boolean, T::Byte,   T::SByte,  T::Int16,  T::UInt16, T::Int32,
                     T::UInt32,  T::Int64,  T::UInt64, T::Single, T::Double, T::Double};
  // Members are named v0 to v11 by position and must be complete before the schema is made from a
  // copy of this definition.
  ClassDef all{"All", {}};
  for (std::size_t i = 0; i < std::size(types); ++i)
    all.members.push_back(MemberDef{"v" + std::to_string(i), types[i]});
  Schema schema("All", {all});
  Graph graph;
  // One value per member, in the same order and of exactly the matching C++ type, since the writer
  // refuses a float where a Double is declared.
  graph.Add(ObjectKind::Instance, 0,
            {true, std::uint8_t{255}, std::int8_t{-128}, std::int16_t{-32768}, std::uint16_t{65535},
                    std::int32_t{INT_MIN}, std::uint32_t{4294967295u}, std::numeric_limits<std::int64_t>::min(),
             std::numeric_limits<std::uint64_t>::max(), 0.1f, -0.0, 1e300});
  Result<std::vector<std::uint8_t>> bytes = WriteGraph(graph, schema, WriteOptions{"Lib"});
  ASSERT_TRUE(bytes) << bytes.GetError().ToString();
  Result<Graph> read = ReadGraph(bytes.Get(), schema);
  ASSERT_TRUE(read) << read.GetError().ToString();
  // Small integers must print as numbers, not characters; 0.1f prints as the short 0.1 rather than
  // its widened double value, and negative zero keeps its sign.
  EXPECT_EQ(DumpCanonical(read.Get(), schema),
            "v0=true\nv1=255\nv2=-128\nv3=-32768\nv4=65535\nv5=-2147483648\nv6=4294967295\n"
            "v7=-9223372036854775808\nv8=18446744073709551615\nv9=0.1\nv10=-0\nv11=1e+300\n");
}
