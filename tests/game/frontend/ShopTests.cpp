// The character shop's pieces on small scenes written by each test: buying the locked character, its lock
// shown from the stored state, the stored character shown, outfits switched and kept, the environment
// switched on, and the wardrobe that dresses an object as a character in an outfit.

#include "tests/game/frontend/FrontendTest.h"

#include "engine/fx/FxTypes.h"
#include "engine/fx/Material.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/RichText.h"
#include "game/frontend/BuyCharacter.h"
#include "game/frontend/CharacterLook.h"
#include "game/frontend/ClothesManager.h"
#include "game/frontend/Wardrobe.h"

using namespace fronttest;
using engine::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The tests write scenes and templates as JSON into the test content, seed the stored preferences,
// load a scene, then read back which objects are active, what is stored and what was logged.
// Preferences that are meant to decide how a scene opens must be set before the load, since the
// components take up stored state as the scene comes up. Three fixtures build on ShopTest: one
// opens the shop around a buyer, one swaps sets of clothes on a single character, and one dresses
// a player from body templates and named materials. The scenes' error lines are collected here by
// level alone, so ordinary messages such as a purchase do not count.
std::vector<std::string> Errors(const engine::LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& line : log.Lines())
    if (line.level == engine::LogLevel::Error) out.push_back(line.text);
  return out;
}

// An object under an inactive parent counts as hidden too, and so does a name that is not in the
// scene. A check that something is not shown therefore depends on the name matching the scene text
// exactly.
bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }  // Find sees active objects only

/// The front end's fixture with the drawing and effect types, which the shop's characters use.
class ShopTest : public FrontendTest {
 protected:
  // Registration happens in the constructor so that it precedes any load of scene text naming
  // types such as engine::MeshRenderer or engine::ParticleEffect.
  ShopTest() { engine::RegisterFxTypes(engine::reflect::Registry::Global()); }
};

// Brisca for 300, wired as the shipped shop wires her: tapping her (once bought) selects her through the
// menu, the buy button calls Buy.
constexpr const char* kShop = R"({ "objects": [
  { "id": "menu", "name": "Menu", "components": [ { "type": "MainMenu" }, { "type": "engine::AudioSource" } ] },
  { "id": "wallet", "name": "Wallet", "components": [ { "type": "SaveManager", "Cashtxt": ["#cash:engine::RichText"] } ] },
  { "id": "cash", "name": "CashLabel", "components": [ { "type": "engine::RichText" } ] },
  { "id": "brisca", "name": "Brisca", "components": [
      { "type": "BuyCharacter", "Price": 300, "BuyTrigger": "#buyTap:engine::BoxCollider",
        "SelectTrigger": "#tap:engine::BoxCollider", "CharacterLock": "#lock:engine::Image",
        "NotEnoughCash": "#short", "BuyPanel": "#panel", "PriceText": "#price",
        "Events": "#tap:OnMouseDownEvents", "Poof": "#poof:engine::ParticleEffect" } ],
    "children": [
      { "id": "tap", "name": "Tap", "components": [ { "type": "engine::BoxCollider", "enabled": false },
          { "type": "OnMouseDownEvents", "OnClick": [ { "target": "#menu:MainMenu", "method": "SelectCharacter", "arg": 1 } ] } ] },
      { "id": "buyTap", "name": "BuyTap", "components": [ { "type": "engine::BoxCollider" } ] },
      { "id": "poof", "name": "Poof", "components": [ { "type": "engine::ParticleEffect", "playOnAwake": false,
          "looping": false, "emissionRate": 0, "bursts": [ { "time": 0, "count": 5 } ] } ] } ] },
  { "id": "lock", "name": "Lock", "components": [ { "type": "engine::Image" } ] },
  { "id": "price", "name": "Price" },
  { "id": "panel", "name": "BuyPanel" },
  { "id": "short", "name": "NotEnoughCash", "active": false } ] })";

class Shop : public ShopTest {
 protected:
  // Can be called several times in one test. Each call loads the shop anew and looks the buyer up
  // again, so pointers taken from the earlier scene must not be used afterwards. A failed ASSERT
  // here leaves only this function, not the calling test.
  void OpenShop() {
    // The boot scene is needed once per test: on later calls the tagged music object is still
    // found and the load is skipped.
    if (!GameObject::FindWithTag("BGM")) {
      LoadBoot();
      rt->Frame(0.02);  // the music's start keeps it across loads
    }
    content.Write("scenes/Shop.json", kShop);
    ASSERT_NE(Load("Shop"), nullptr);
    rt->Frame(0.02);
    buyer = GameObject::Find("Brisca")->GetComponent<BuyCharacter>();
  }
  /// Lock, buy tap area and price shown, select tap area off: the look of a character not bought.
  static bool Locked() {
    // Tap stays active in both states and only its collider is switched, so Shown cannot tell them
    // apart and the collider's own flag is read.
    auto* select = GameObject::Find("Tap")->GetComponent<engine::BoxCollider>();
    return Shown("Lock") && Shown("BuyTap") && Shown("Price") && !select->IsEnabled();
  }
  // Checks the opposite of every part instead of negating Locked(), so a half-switched shop, for
  // example with the lock gone but the price still shown, satisfies neither.
  static bool Unlocked() {
    auto* select = GameObject::Find("Tap")->GetComponent<engine::BoxCollider>();
    return !Shown("Lock") && !Shown("BuyTap") && !Shown("Price") && select->IsEnabled();
  }
  BuyCharacter* buyer = nullptr;
};

TEST_F(Shop, BuyingPaysThePriceOnceStoresThePurchaseAndSelectsTheCharacter) {
  struct Case {
    const char* what;
    int cash;
    int buys;
    int cashAfter;
  };
  // The first case sits on the boundary where cash equals the price. In the second, 700 - 300
  // leaves 400; a second charge would leave 100.
  const Case cases[] = {
      {"exactly the price", 300, 1, 0},
      {"more than the price, bought twice", 700, 2, 400},  // the second Buy does nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the purchase stored by the first case would open the second one already
    // unlocked.
    engine::Prefs::DeleteAll();
    engine::Prefs::SetInt("Cash", c.cash);
    OpenShop();
    // Cleared after the shop opens, so the counts below cover only what Buy logs in this case, not
    // the loading or the previous case.
    log.Clear();
    ASSERT_TRUE(Locked());
    for (int i = 0; i < c.buys; ++i) buyer->Buy();
    EXPECT_EQ(engine::Prefs::GetInt("Cash"), c.cashAfter);
    EXPECT_EQ(GameObject::Find("CashLabel")->GetComponent<engine::RichText>()->text, "$" + std::to_string(c.cashAfter));
    EXPECT_EQ(engine::Prefs::GetInt("Brisca"), 1);
    // The 1 is the argument in Tap's OnClick entry in kShop; nothing in the test taps her, so it
    // must come from Buy.
    EXPECT_EQ(engine::Prefs::GetInt("Character"), 1);  // selected as a tap on her would
    EXPECT_TRUE(Unlocked());
    // The effect has playOnAwake off, so it can only be playing because the purchase started it.
    EXPECT_TRUE(GameObject::Find("Poof")->GetComponent<engine::ParticleEffect>()->IsPlaying());
    EXPECT_FALSE(Shown("NotEnoughCash"));
    EXPECT_EQ(log.Count("Brisca bought for $300"), 1);
    EXPECT_THAT(Errors(log), IsEmpty());
  }
}

TEST_F(Shop, AWalletOneShortShowsTheMessageInPlaceOfThePanelAndChangesNothing) {
  // One less than the price of 300, the largest amount that must still be refused.
  engine::Prefs::SetInt("Cash", 299);
  OpenShop();
  buyer->Buy();
  EXPECT_EQ(log.Count("Brisca: not enough cash for $300"), 1);
  EXPECT_EQ(engine::Prefs::GetInt("Cash"), 299);
  // HasKey is stricter than reading the value: a refused purchase that stored 0 would also be
  // caught.
  EXPECT_FALSE(engine::Prefs::HasKey("Brisca"));
  EXPECT_FALSE(engine::Prefs::HasKey("Character"));
  // The scene starts with the message inactive and the panel active, so both of these states are
  // changes made by the refusal.
  EXPECT_TRUE(Shown("NotEnoughCash"));
  EXPECT_FALSE(Shown("BuyPanel"));
  EXPECT_TRUE(Locked());
  EXPECT_FALSE(GameObject::Find("Poof")->GetComponent<engine::ParticleEffect>()->IsPlaying());
}

TEST_F(Shop, TheLockShowsFromTheStoredPurchaseWhenTheShopOpens) {
  OpenShop();
  EXPECT_TRUE(Locked());
  // Written straight to the preferences without a Buy, and only after the first opening, so the
  // unlocked look below can come only from what the second opening reads.
  engine::Prefs::SetInt("Brisca", 1);
  OpenShop();
  EXPECT_TRUE(Unlocked());
}

TEST_F(Shop, TheStoredCharacterIsShownFirstAmongItsSiblingsAndTheOthersHidden) {
  struct Case {
    const char* what;
    int stored;  ///< -1: never stored
    const char* shown;
    bool error;
  };
  // The stored number indexes the Characters list: 0 is Boy, 1 is Brisca. 5 is past the end, so
  // Boy is shown as if nothing were stored, but with one error logged.
  const Case cases[] = {
      {"never stored", -1, "Boy", false},
      {"the second", 1, "Brisca", false},
      {"no such character", 5, "Boy", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Prefs::DeleteAll();
    // For -1 the key stays absent, which must give the first character without an error.
    if (c.stored >= 0) engine::Prefs::SetInt("Character", c.stored);
    // Boy starts inactive and Brisca active, so showing Boy needs both switched. Pedestal comes
    // first in the scene, so the shown character has to be moved ahead of it.
    content.Write("scenes/Pick.json", R"({ "objects": [
      { "id": "stage", "name": "Stage", "children": [
          { "id": "pedestal", "name": "Pedestal" },
          { "id": "boy", "name": "Boy", "active": false }, { "id": "brisca", "name": "Brisca" } ] },
      { "id": "check", "name": "Check", "components": [ { "type": "CharacterPrefCheck", "Characters": ["#boy", "#brisca"] } ] } ] })");
    log.Clear();
    ASSERT_NE(Load("Pick"), nullptr);
    std::vector<std::string> active;
    // Walks the stage's children because their order matters as well as their state. No frame is
    // run after the load, so the choice must be in place by the time Load returns.
    for (engine::Transform* child : GameObject::Find("Stage")->GetTransform()->Children())
      if (child->GetGameObject()->ActiveSelf()) active.push_back(child->GetGameObject()->GetName());
    // One exact list covers three things: the right character is active, it precedes Pedestal, and
    // the other character is absent.
    EXPECT_THAT(active, ElementsAre(c.shown, "Pedestal"));
    EXPECT_EQ(Errors(log).size(), c.error ? 1u : 0u);
  }
}

class Outfits : public ShopTest {
 protected:
  /// Three outfits of one character: a hat in two of them, a shared scarf in the first and third.
  void WriteOutfits(const std::string& key) {
    // The key is spliced into the scene text, so each test picks its own. All five pieces start
    // active, which makes an outfit that was not applied visible as extra pieces.
    content.Write("scenes/Outfits.json", R"({ "objects": [
      { "id": "clothes", "name": "Clothes", "components": [ { "type": "ClothesManager", "OutfitKey": ")" + key + R"(",
          "Outfits": [ { "Clothes": ["#red", "#scarf"] }, { "Clothes": ["#blue", "#hat"] }, { "Clothes": ["#green", "#hat", "#scarf"] } ] } ],
        "children": [ { "id": "red", "name": "Red" }, { "id": "blue", "name": "Blue" }, { "id": "green", "name": "Green" },
                      { "id": "hat", "name": "Hat" }, { "id": "scarf", "name": "Scarf" } ] } ] })");
  }
  // Lists the active pieces in a fixed order, whatever order they were switched on in, so the
  // expectations can use ElementsAre.
  static std::vector<std::string> Worn() {
    std::vector<std::string> out;
    for (const char* piece : {"Red", "Blue", "Green", "Hat", "Scarf"})
      if (Shown(piece)) out.push_back(piece);
    return out;
  }
  // Loads the scene afresh and returns its manager, or null if the load fails. A manager from an
  // earlier call belongs to the replaced scene.
  ClothesManager* Open() {
    if (!Load("Outfits")) return nullptr;
    return GameObject::Find("Clothes")->GetComponent<ClothesManager>();
  }
};

TEST_F(Outfits, ChangeClothesShowsOneOutfitAndTheStoredOneComesBackInTheNextRun) {
  WriteOutfits("HeroOutfit");
  ClothesManager* clothes = Open();
  ASSERT_NE(clothes, nullptr);
  EXPECT_THAT(Worn(), ElementsAre("Red", "Scarf"));  // nothing stored: the first outfit
  clothes->ChangeClothes(2);
  EXPECT_THAT(Worn(), ElementsAre("Green", "Hat", "Scarf"));
  // The hat is in both the outfit taken off and the one put on. It must end up shown, so hiding
  // the old pieces has to come before showing the new ones.
  clothes->ChangeClothes(1);
  EXPECT_THAT(Worn(), ElementsAre("Blue", "Hat"));
  clothes->ChangeClothes(1);  // the outfit already worn: hidden and shown again in the same call
  EXPECT_THAT(Worn(), ElementsAre("Blue", "Hat"));
  EXPECT_EQ(engine::Prefs::GetInt("HeroOutfit"), 1);

  // Nothing is written between the two loads, so the second scene, which again starts with every
  // piece active, can get outfit 1 only from storage.
  clothes = Open();
  EXPECT_THAT(Worn(), ElementsAre("Blue", "Hat"));
  EXPECT_THAT(Errors(log), IsEmpty());
}

TEST_F(Outfits, AnOutfitThatIsNotThereIsReportedAndChangesNothing) {
  WriteOutfits("HeroOutfit");
  // The three outfits have indices 0 to 2, so 3 is the first one past the end.
  engine::Prefs::SetInt("HeroOutfit", 3);  // from an older game with more outfits, or a hand-edited file
  ClothesManager* clothes = Open();
  EXPECT_THAT(Worn(), ElementsAre("Red", "Scarf"));
  EXPECT_EQ(Errors(log).size(), 1u);
  // One index on each side of the valid range. Each call adds one error to the one logged at
  // loading, which makes the 3 expected below.
  for (int bad : {-1, 3}) {
    clothes->ChangeClothes(bad);
    EXPECT_THAT(Worn(), ElementsAre("Red", "Scarf"));
  }
  EXPECT_EQ(Errors(log).size(), 3u);
  // Falling back to the first outfit must not overwrite the stored number.
  EXPECT_EQ(engine::Prefs::GetInt("HeroOutfit"), 3);
}

TEST_F(Outfits, WithoutAKeyTheOutfitsAreLeftAsTheSceneHasThemAndNothingIsStored) {
  WriteOutfits("");
  ClothesManager* clothes = Open();
  // Every piece is still active, so the first outfit is not applied on opening as it is when a key
  // is set.
  EXPECT_THAT(Worn(), ElementsAre("Red", "Blue", "Green", "Hat", "Scarf"));
  clothes->ChangeClothes(0);
  EXPECT_THAT(Worn(), ElementsAre("Red", "Scarf"));
  // The whole store is checked, not a single key, so a write under any name would fail the test.
  EXPECT_TRUE(engine::Prefs::Entries().empty());
}

TEST_F(Outfits, TheCityActivatorSwitchesItsEnvironmentOnAtCreation) {
  // House is active itself and hidden only by its inactive parent. It is checked right after the
  // load with no frame run, so the activator cannot leave the switch to a later update.
  content.Write("scenes/City.json", R"({ "objects": [
    { "id": "city", "name": "City", "active": false, "children": [ { "id": "house", "name": "House" } ] },
    { "id": "switch", "name": "Switch", "components": [ { "type": "CityActivator", "Environment": "#city" } ] } ] })");
  ASSERT_NE(Load("City"), nullptr);
  EXPECT_TRUE(Shown("House"));
}

// Two bodies of one rig: A stands lower and wears a cap; B stands higher, has a ponytail and no cap.
// The wardrobe: A in its own clothes or in X's top with B's shoes; B in its own clothes or all in X.
class Dressing : public ShopTest {
 protected:
  // Writes all materials, both bodies and the wardrobe before any test loads a scene. Each garment
  // and skin has a material of its own name; they look alike, and the tests tell them apart by
  // identity, not by colour.
  Dressing() {
    for (const char* m : {"ATop", "ABottom", "AShoes", "ASkin", "BTop", "BBottom", "BShoes", "BSkin", "XTop", "XBottom", "XShoes"})
      content.Write(std::string("materials/") + m + ".json", R"({ "shader": "Standard", "color": [0.5, 0.5, 0.5, 1] })");
    content.Write("templates/A.json", Body("A", 0.7f, "Cap", "ASkin"));
    content.Write("templates/B.json", Body("B", 0.8f, "Ponytail", "BSkin"));
    content.Write("templates/Looks.json", R"({ "name": "Looks", "components": [ { "type": "Wardrobe", "Characters": [
      { "Name": "A", "Body": "template:A", "OutfitKey": "AOutfit", "Outfits": [
        { "Top": "material:ATop", "Bottom": "material:ABottom", "Shoes": "material:AShoes" },
        { "Top": "material:XTop", "Bottom": "material:ABottom", "Shoes": "material:BShoes" } ] },
      { "Name": "B", "Body": "template:B", "OutfitKey": "BOutfit", "Outfits": [
        { "Top": "material:BTop", "Bottom": "material:BBottom", "Shoes": "material:BShoes" },
        { "Top": "material:XTop", "Bottom": "material:XBottom", "Shoes": "material:XShoes" } ] } ] } ] })");
    // The player: A's body with a hit box beside it and a prop (nothing drawn) held at the chest.
    content.Write("scenes/Stage.json", R"({ "objects": [
      { "template": "A", "id": "player", "name": "Player", "transform": { "position": [3, 0, 1] },
        "components": [ { "type": "CharacterLook", "WardrobeTemplate": "template:Looks" } ],
        "children": [ { "name": "HitBox", "components": [ { "type": "engine::MeshFilter", "primitive": "Box" },
                                                         { "type": "engine::MeshRenderer", "sharedMaterials": ["material:ATop"] } ] } ] } ] })");
  }
  // Builds one body part: a node at height y relative to its parent, with its box in a child
  // called Mesh. Nested parts are added beside Mesh, which gives paths such as
  // Model/Hips/Chest/Mesh.
  static std::string Part(const char* name, float y, const char* material, const std::string& children = "") {
    return std::string(R"({ "name": ")") + name + R"(", "transform": { "position": [0, )" + std::to_string(y) +
           R"(, 0] }, "children": [ { "name": "Mesh", "components": [ { "type": "engine::MeshFilter", "primitive": "Box" },
             { "type": "engine::MeshRenderer", "sharedMaterials": ["material:)" + material + R"("] } ] } )" +
           (children.empty() ? "" : ", " + children) + " ] }";
  }
  // Nests Chest, Head and the head piece under Hips, with Foot as a second branch. Heights add up:
  // A's head is at 0.7 + 0.2 + 0.3 = 1.2 and B's at 1.3. The head piece carries its renderer
  // itself, without a Mesh child, and shares the head's skin.
  static std::string Body(const std::string& who, float hips, const char* headPiece, const char* skin) {
    const std::string head = std::string(R"({ "name": ")") + headPiece + R"(", "components": [
        { "type": "engine::MeshFilter", "primitive": "Sphere" }, { "type": "engine::MeshRenderer", "sharedMaterials": ["material:)" +
                             skin + R"("] } ] })";
    return R"({ "name": ")" + who + R"(", "children": [ { "name": "Model", "children": [ )" +
           Part("Hips", hips, (who + "Bottom").c_str(),
                Part("Chest", 0.2f, (who + "Top").c_str(), Part("Head", 0.3f, skin, head)) + ", " +
                    Part("Foot", -0.6f, (who + "Shoes").c_str())) +
           " ] } ] }";
  }
  static std::shared_ptr<engine::Material> Material(const char* name) {
    return engine::Assets::Current().Get<engine::Material>(name);
  }
  // Gives the first material of the part at this path below the player, or null if the part, its
  // renderer or its material is absent. Comparing the result with Material() compares pointers, so
  // it relies on the asset store handing out one shared object per name.
  static std::shared_ptr<engine::Material> Worn(const char* path) {
    engine::Transform* part = GameObject::Find("Player")->GetTransform()->Find(path);
    auto* renderer = part ? part->GetGameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
    return renderer && !renderer->sharedMaterials.empty() ? renderer->sharedMaterials[0].Shared() : nullptr;
  }
  // Also reaches inactive parts, unlike GameObject::Find; the check that the cap is switched off
  // depends on that.
  static engine::Transform* At(const char* path) { return GameObject::Find("Player")->GetTransform()->Find(path); }
};

TEST_F(Dressing, ThePlayerTakesTheChosenBodyPartByPartAndWearsTheChosenOutfit) {
  engine::Prefs::SetInt("Character", 1);
  // Each character has its own outfit key. This one selects B's second outfit, which is all X, so
  // no garment of A or of B's own may remain.
  engine::Prefs::SetInt("BOutfit", 1);
  ASSERT_NE(Load("Stage"), nullptr);
  engine::Transform* hips = At("Model/Hips");
  ASSERT_NE(hips, nullptr);
  EXPECT_NEAR(hips->GetLocalPosition().y, 0.8f, 1e-6f);                  // B's proportions
  EXPECT_EQ(GameObject::Find("Player")->GetTransform()->GetPosition(), engine::Vec3(3, 0, 1));  // placed as before
  EXPECT_EQ(Worn("Model/Hips/Mesh"), Material("XBottom"));
  EXPECT_EQ(Worn("Model/Hips/Chest/Mesh"), Material("XTop"));
  EXPECT_EQ(Worn("Model/Hips/Foot/Mesh"), Material("XShoes"));
  EXPECT_EQ(Worn("Model/Hips/Chest/Head/Mesh"), Material("BSkin"));
  engine::Transform* ponytail = At("Model/Hips/Chest/Head/Ponytail");
  ASSERT_NE(ponytail, nullptr) << "a part only the chosen body has is copied in";
  EXPECT_TRUE(ponytail->GetGameObject()->ActiveInHierarchy());
  // The path ends at the ponytail itself because its renderer is not in a Mesh child.
  EXPECT_EQ(Worn("Model/Hips/Chest/Head/Ponytail"), Material("BSkin"));
  EXPECT_FALSE(At("Model/Hips/Chest/Head/Cap")->GetGameObject()->ActiveSelf()) << "a part the chosen body has not goes";
  EXPECT_EQ(Worn("HitBox"), Material("ATop")) << "the root's own children are not the body";
  EXPECT_THAT(Errors(log), IsEmpty());
}

TEST_F(Dressing, TheStoredChoiceDecidesAndAChoiceThatIsNotThereFallsBackToTheFirst) {
  struct Case {
    const char* what;
    int character, outfit;  ///< stored; -1: never stored
    const char* top;
    const char* shoes;
    int errors;
  };
  // In the last case outfit 4 does not exist for B, so B's own first outfit is worn, not A's: the
  // fallback keeps the chosen character. A missing character falls back to A.
  const Case cases[] = {
      {"nothing stored", -1, -1, "ATop", "AShoes", 0},
      {"A in its second outfit", 0, 1, "XTop", "BShoes", 0},
      {"B in its own clothes", 1, 0, "BTop", "BShoes", 0},
      {"no such character", 2, -1, "ATop", "AShoes", 1},
      {"no such outfit", 1, 4, "BTop", "BShoes", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Prefs::DeleteAll();
    if (c.character >= 0) engine::Prefs::SetInt("Character", c.character);
    // The number goes under the key of the character being tested; where no character is stored or
    // it does not exist, the outfit is -1 and nothing is written.
    if (c.outfit >= 0) engine::Prefs::SetInt(c.character == 1 ? "BOutfit" : "AOutfit", c.outfit);
    log.Clear();
    ASSERT_NE(Load("Stage"), nullptr);
    EXPECT_EQ(Worn("Model/Hips/Chest/Mesh"), Material(c.top));
    EXPECT_EQ(Worn("Model/Hips/Foot/Mesh"), Material(c.shoes));
    EXPECT_EQ(static_cast<int>(Errors(log).size()), c.errors);
  }
}

// Stored character 1 would give B, with BTop and a ponytail. The component's own Character 0 and
// Outfit 1 win, giving A's bottom with X's top and B's shoes, and A's cap stays on.
TEST_F(Dressing, ALookFixedInTheSceneIgnoresTheStoredChoice) {
  engine::Prefs::SetInt("Character", 1);
  content.Write("scenes/Shelf.json", R"({ "objects": [
    { "template": "A", "id": "player", "name": "Player",
      "components": [ { "type": "CharacterLook", "WardrobeTemplate": "template:Looks", "Character": 0, "Outfit": 1 } ] } ] })");
  ASSERT_NE(Load("Shelf"), nullptr);
  EXPECT_EQ(Worn("Model/Hips/Chest/Mesh"), Material("XTop"));
  EXPECT_EQ(Worn("Model/Hips/Mesh"), Material("ABottom"));
  EXPECT_EQ(Worn("Model/Hips/Foot/Mesh"), Material("BShoes"));
  EXPECT_TRUE(At("Model/Hips/Chest/Head/Cap")->GetGameObject()->ActiveSelf());
}

}  // namespace
