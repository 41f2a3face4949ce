// The project's layer file and the data forms of layer masks and constraint bits.

#include "engine/physics/LayerTable.h"

#include <gtest/gtest.h>

#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Content.h"

namespace engine {
namespace {

using Pairs = std::vector<std::vector<std::string>>;

// Builds a layer document with the 32 entries the table insists on, filling unnamed slots with
// empty strings. The trigger flag is false, the opposite of the table's default, so a test can see
// whether the document was applied.
reflect::Json Layers(std::vector<std::string> names, const Pairs& ignore = {}) {
  names.resize(32);
  return reflect::Json{{"layers", names}, {"ignoreCollisions", ignore}, {"queriesHitTriggers", false}};
}

TEST(LayerTable, TheShippedFileHasTheBuiltInLayers) {
  LayerTable table;
  // The context carries the file name: Load is given it from there, and errors are reported
  // through the same object.
  reflect::LoadContext ctx(std::string(OAK_CONTENT_DIR) + "/physics/layers.json");
  ASSERT_TRUE(table.Load(ctx.File(), ctx)) << (ctx.Errors().empty() ? "" : ctx.Errors()[0].Format());
  // Index 3 is left out, so its name may change without breaking this test.
  const std::pair<int, const char*> builtIn[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"},
                                                 {4, "Water"}, {5, "UI"}};
  for (const auto& [layer, name] : builtIn) {
    EXPECT_EQ(table.Find(name), layer);
    EXPECT_EQ(table.Name(layer), name);
  }
  // Unnamed slots must not be found by an empty name; -1 means no such layer.
  EXPECT_EQ(table.Find(""), -1);
  EXPECT_EQ(table.Find("Nope"), -1);
  // A name that is not a layer adds no bit, so the mask is 16 + 32 = 48 in spite of "Nope".
  EXPECT_EQ(LayerMask::GetMask({"Water", "UI", "Nope"}), (1 << 4) | (1 << 5));
}

TEST(LayerTable, AppliesNamesAndIgnoredPairs) {
  LayerTable table;
  reflect::LoadContext ctx("layers.json");
  // Position in the list is the layer number: Default 0, Player 1, Enemy 2.
  ASSERT_TRUE(table.Apply(Layers({"Default", "Player", "Enemy"}, Pairs{{"Player", "Enemy"}}), ctx));
  EXPECT_EQ(table.Find("Enemy"), 2);
  // Row i of the matrix has bit j set when layers i and j collide. One ignored pair clears the bit
  // in both rows, and Player still collides with itself.
  EXPECT_EQ(table.Matrix()[1] & (1u << 2), 0u);
  EXPECT_EQ(table.Matrix()[2] & (1u << 1), 0u);
  EXPECT_NE(table.Matrix()[1] & (1u << 1), 0u);
  EXPECT_FALSE(table.QueriesHitTriggers());
}

TEST(LayerTable, BadFilesChangeNothingAndSayWhere) {
  struct Case {
    reflect::Json document;
    const char* path;
    const char* words;
  };
  reflect::Json shortList = Layers({"Default"});
  // Removing the last entry leaves 31, one short of the required count.
  shortList["layers"].erase(31);
  reflect::Json badType = Layers({"Default"});
  badType["layers"][3] = 7;
  reflect::Json badFlag = Layers({"Default"});
  badFlag["queriesHitTriggers"] = "yes";
  reflect::Json extra = Layers({"Default"});
  extra["colours"] = 1;
  // Paths point at the smallest faulty part, counting from 0. A repeated name is reported at its
  // second use, /layers/2, and "Ghost" is entry 1 of pair 0. An empty path stands for the whole
  // document.
  const Case cases[] = {
      {reflect::Json::array(), "", "expected an object"},
      {shortList, "/layers", "exactly 32"},
      {badType, "/layers/3", "expected a string"},
      {Layers({"Default", "Player", "Player"}), "/layers/2", "used twice"},
      {Layers({"Default", "Player"}, Pairs{{"Player", "Ghost"}}), "/ignoreCollisions/0/1", "unknown layer \"Ghost\""},
      {Layers({"Default"}, Pairs{{"Default"}}), "/ignoreCollisions/0", "pair"},
      {badFlag, "/queriesHitTriggers", "true or false"},
      {extra, "/colours", "unknown key"},
  };
  for (const Case& c : cases) {
    // A new table for each case, so what is checked after the failure can only come from this one
    // document.
    LayerTable table;
    reflect::LoadContext ctx("physics/layers.json");
    EXPECT_FALSE(table.Apply(c.document, ctx));
    ASSERT_FALSE(ctx.Errors().empty());
    const reflect::LoadError& e = ctx.Errors()[0];
    EXPECT_EQ(e.path, c.path);
    EXPECT_NE(e.message.find(c.words), std::string::npos) << e.message;
    // None of the documents names a layer "Water", so finding it shows that no part of the name
    // list was taken over.
    EXPECT_EQ(table.Find("Water"), 4);  // still the defaults
    EXPECT_TRUE(table.QueriesHitTriggers());
  }
  LayerTable table;
  // Here the file itself cannot be read, and the formatted error has to say which file it was.
  reflect::LoadContext ctx("/nowhere/layers.json");
  EXPECT_FALSE(table.Load(ctx.File(), ctx));
  EXPECT_NE(ctx.Errors().at(0).Format().find("/nowhere/layers.json"), std::string::npos);
}

TEST(PhysicsFieldData, LayerMasksAndConstraintsReadFromNumbersOrNames) {
  reflect::LoadContext ctx("scene.json");
  LayerMask mask;
  // Bits 4 and 5 give 48. The plain number below is taken as the mask itself, and -1 has all bits
  // set.
  reflect::Codec<LayerMask>::Read(mask, reflect::Json::array({"Water", "UI"}), ctx, "/mask");
  EXPECT_EQ(mask.value, (1 << 4) | (1 << 5));
  reflect::Codec<LayerMask>::Read(mask, -1, ctx, "/mask");
  EXPECT_EQ(mask.value, -1);
  RigidbodyConstraints c{};
  // 116 = 112 + 4: the three rotation bits 16, 32 and 64, plus the bit for position y.
  reflect::Codec<RigidbodyConstraints>::Read(c, 116, ctx, "/c");
  EXPECT_EQ(c, RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
  reflect::Codec<RigidbodyConstraints>::Read(c, reflect::Json::array({"FreezePositionX", "FreezeRotationY"}), ctx, "/c");
  EXPECT_EQ(static_cast<int>(c), 2 + 32);
  EXPECT_TRUE(ctx.Errors().empty());

  // Three bad reads share one context, and each adds its own error. "Water" alone would be valid,
  // so the first error points at entry 1 of the list.
  reflect::Codec<LayerMask>::Read(mask, reflect::Json::array({"Water", "Lava"}), ctx, "/mask");
  // 3 = 2 + 1: bit 2 freezes position x, but 1 belongs to no constraint, so the whole number is
  // refused.
  reflect::Codec<RigidbodyConstraints>::Read(c, 3, ctx, "/c");
  reflect::Codec<RigidbodyConstraints>::Read(c, "FreezeEverything", ctx, "/c");
  ASSERT_EQ(ctx.Errors().size(), 3u);
  EXPECT_EQ(ctx.Errors()[0].path, "/mask/1");
  EXPECT_EQ(mask.value, -1);  // a bad list leaves the field alone
  EXPECT_EQ(static_cast<int>(c), 2 + 32);
}

}  // namespace
}  // namespace engine
