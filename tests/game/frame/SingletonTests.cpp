// The manager singleton: first live one wins, accessors with and without search, and the persistent form
// that survives scene loads and removes later duplicates.

#include "tests/game/frame/FrameTestSupport.h"

#include "game/frame/Singleton.h"

using namespace gametest;

namespace {

// Ignores the outcome of its claim, so a second one stays alive in the scene without being the
// instance.
class SceneManagerLike : public engine::Behaviour {
 public:
  void Awake() override { Tavik::Singleton<SceneManagerLike>::Claim(*this); }
};

class Table : public engine::Behaviour {
 public:
  // Tells the two tables apart: 10 comes from Boot, 3 from Menu.
  int entries = 0;
  void Awake() override {
    // A refused duplicate leaves here, before it can record anything.
    if (!Tavik::Singleton<Table>::ClaimPersistent(*this)) return;
    Mark("claimed " + std::to_string(entries));
  }
  // Makes the type and its field known to the scene loader under the name used in the JSON below.
  static void Register(engine::reflect::Registry& r) { r.Component<Table>("gametest::Table").Field("entries", &Table::entries); }
};

using SceneSingleton = GameTest;
using Single = Tavik::Singleton<SceneManagerLike>;

TEST_F(SceneSingleton, FirstLiveOneWinsAndOnlyTheSearchingAccessorTakesOverFromADestroyedOne) {
  auto* first = engine::GameObject::Create("First")->AddComponent<SceneManagerLike>();
  auto* second = engine::GameObject::Create("Second")->AddComponent<SceneManagerLike>();
  EXPECT_EQ(Single::Get(), first);
  EXPECT_EQ(Single::GetOrFind(), first);

  // Destruction is carried out at the end of a frame, so one frame has to run before the instance
  // reads as empty.
  engine::Destroy(first->GetGameObject());
  rt->Frame(0.02);
  // This check must come before GetOrFind, which stores what it finds and would fill the empty
  // slot.
  EXPECT_EQ(Single::Get(), nullptr);          // without search: stays empty
  EXPECT_EQ(Single::GetOrFind(), second);     // with search: finds the other one and keeps it
  EXPECT_EQ(Single::Get(), second);

  engine::Destroy(second->GetGameObject());
  rt->Frame(0.02);
  EXPECT_EQ(Single::GetOrFind(), nullptr);  // nothing left to find
}

// Here the slot is refilled by the newcomer's own claim in Awake, so plain Get is enough.
TEST_F(SceneSingleton, OneCreatedAfterTheFirstDiedClaimsTheInstance) {
  auto* first = engine::GameObject::Create("First")->AddComponent<SceneManagerLike>();
  engine::Destroy(first->GetGameObject());
  rt->Frame(0.02);
  auto* next = engine::GameObject::Create("Next")->AddComponent<SceneManagerLike>();
  EXPECT_EQ(Single::Get(), next);
}

TEST_F(SceneSingleton, PersistentFirstSurvivesLoadsAndALaterDuplicateRemovesItsObject) {
  // Must precede the first load, or the scene's component type would be unknown.
  Table::Register(engine::reflect::Registry::Global());
  content.Write("scenes/Boot.json", R"({ "objects": [
    { "id": "t", "name": "Table", "components": [ { "type": "gametest::Table", "entries": 10 } ] } ] })");
  content.Write("scenes/Menu.json", R"({ "objects": [
    { "id": "t", "name": "Table", "components": [ { "type": "gametest::Table", "entries": 3 } ] },
    { "id": "x", "name": "Other" } ] })");
  ASSERT_NE(Load("Boot"), nullptr);
  Table* table = Tavik::Singleton<Table>::Get();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->GetGameObject()->GetScene()->IsPersistent());

  ASSERT_NE(Load("Menu"), nullptr);
  // Lets the pending removal of Menu's own table take place before the objects are counted.
  rt->Frame(0.02);
  EXPECT_EQ(Tavik::Singleton<Table>::GetOrFind(), table);
  EXPECT_EQ(table->entries, 10);
  EXPECT_EQ(engine::FindObjectsOfType<Table>().size(), 1u);  // the duplicate's object is gone
  // Only the duplicate's object goes; the rest of Menu stays loaded.
  EXPECT_NE(engine::GameObject::Find("Other"), nullptr);
  // One entry shows that Menu's table was refused, and the 10 shows that the field was filled in
  // before Awake ran.
  EXPECT_THAT(Take(), ::testing::ElementsAre("claimed 10"));
}

}  // namespace
