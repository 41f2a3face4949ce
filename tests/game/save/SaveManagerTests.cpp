// The wallet: the stored "Cash" that adds rather than replaces, its labels, and the affordability check.

#include "tests/game/save/SaveTestSupport.h"

#include <climits>

using namespace savetest;
using ::testing::IsEmpty;

namespace {

using Wallet = SaveTest;

TEST_F(Wallet, AddsToTheStoredCashAndShowsItOnEveryLabel) {
  struct Case {
    int stored;
    std::vector<int> adds;
    int expected;
    const char* label;
  };
  // The adds of a row are summed onto the stored value: 100 + 50 + 25 = 175. In the last row
  // INT_MAX - 1 plus 1 lands exactly on the largest int, which is still accepted.
  const Case cases[] = {
      {0, {250}, 250, "$250"},
      {100, {50, 25}, 175, "$175"},
      {30, {-50}, -20, "$-20"},  // paying more than there is leaves a negative balance
      {INT_MAX - 1, {1}, INT_MAX, "$2147483647"},
  };
  for (const Case& c : cases) {
    engine::Prefs::SetInt("Cash", c.stored);
    auto* wallet = engine::GameObject::Create("Wallet")->AddComponent<SaveManager>();
    engine::RichText* a = Label("A");
    engine::RichText* b = Label("B");
    // The slots are filled after the component was created, so the texts checked below come from
    // AddCash.
    wallet->Cashtxt = {a, nullptr, b};  // an unset slot is skipped
    for (int add : c.adds) wallet->AddCash(add);
    EXPECT_EQ(engine::Prefs::GetInt("Cash"), c.expected) << c.label;
    EXPECT_EQ(a->text, c.label);
    EXPECT_EQ(b->text, c.label);
    // The frame completes the removal, so the next row starts without this wallet. The labels stay
    // behind under the same names, which does not matter here because the checks use pointers and
    // do not search by name.
    engine::Destroy(wallet->GetGameObject());
    rt->Frame(0.02);
  }
  EXPECT_THAT(Lines(engine::LogLevel::Error), IsEmpty());
}

TEST_F(Wallet, ASumOutsideTheIntRangeIsRefusedAndNothingChanges) {
  // Each pair misses the range by one: INT_MAX + 1 above it, and INT_MIN + 5 - 6 = INT_MIN - 1
  // below it.
  for (auto [stored, add] : {std::pair{INT_MAX, 1}, std::pair{INT_MIN + 5, -6}}) {
    engine::Prefs::SetInt("Cash", stored);
    auto* wallet = engine::GameObject::Create("Wallet")->AddComponent<SaveManager>();
    engine::RichText* label = Label("Cash");
    wallet->Cashtxt = {label};
    // The label was attached after creation, so Init puts the stored balance on it; comparing
    // against a text that was never set would prove less.
    wallet->Init();
    const std::string shown = label->text;
    log.Clear();
    wallet->AddCash(add);
    EXPECT_EQ(engine::Prefs::GetInt("Cash"), stored);
    EXPECT_EQ(label->text, shown);
    EXPECT_EQ(Lines(engine::LogLevel::Error).size(), 1u) << stored << " + " << add;
  }
}

TEST_F(Wallet, HaveCashIsTrueFromTheExactPriceDown) {
  engine::Prefs::SetInt("Cash", 250);
  auto* wallet = engine::GameObject::Create("Wallet")->AddComponent<SaveManager>();
  EXPECT_TRUE(wallet->HaveCash(250));
  EXPECT_TRUE(wallet->HaveCash(249));
  EXPECT_FALSE(wallet->HaveCash(251));
  // The balance becomes 250 - 251 = -1, so even a price of 0 is out of reach while -1 is exactly
  // met.
  wallet->AddCash(-251);
  EXPECT_FALSE(wallet->HaveCash(0));
  EXPECT_TRUE(wallet->HaveCash(-1));
}

// Every wallet refreshes its labels when it is created, also one that is not the scene's instance; the
// instance is the first live one.
TEST_F(Wallet, EveryWalletShowsTheBalanceAtCreationAndTheFirstIsTheInstance) {
  // Stored before the load, because the labels are filled while the scene is being created; no
  // frame is run before they are checked.
  engine::Prefs::SetInt("Cash", 70);
  content.Write("scenes/Shop.json", R"({ "objects": [
    { "id": "w1", "name": "Wallet1",
      "components": [ { "type": "SaveManager", "Cashtxt": ["#l1:engine::RichText"] } ] },
    { "id": "w2", "name": "Wallet2",
      "components": [ { "type": "SaveManager", "Cashtxt": ["#l2:engine::RichText", "#l3:engine::RichText"] } ] },
    { "id": "l1", "name": "L1", "components": [ { "type": "engine::RichText" } ] },
    { "id": "l2", "name": "L2", "components": [ { "type": "engine::RichText" } ] },
    { "id": "l3", "name": "L3", "components": [ { "type": "engine::RichText" } ] } ] })");
  ASSERT_NE(Load("Shop"), nullptr);
  for (const char* name : {"L1", "L2", "L3"})
    EXPECT_EQ(engine::GameObject::Find(name)->GetComponent<engine::RichText>()->text, "$70") << name;
  EXPECT_EQ(SaveManager::Instance(), engine::GameObject::Find("Wallet1")->GetComponent<SaveManager>());

  // The frame lets the destruction finish before the instance is asked for again.
  engine::Destroy(engine::GameObject::Find("Wallet1"));
  rt->Frame(0.02);
  EXPECT_EQ(SaveManager::Instance(), engine::GameObject::Find("Wallet2")->GetComponent<SaveManager>())
      << "the searching accessor takes over from a destroyed instance";
}

}  // namespace
