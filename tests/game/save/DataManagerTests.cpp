// The save data's owner: load or create at the start of a run, one instance across scene loads, coins,
// level unlocks in memory and on disk, and operations on entries that are not there.

#include "tests/game/save/SaveTestSupport.h"

#include <climits>
#include <functional>

#include "game/frame/save/SaveLoadData.h"

using namespace savetest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

/// The first run's content as the game's design lays it out, field by field in file order.
std::vector<std::string> DefaultContentLines() {
  // Order counts as much as content, since the caller compares whole vectors: each list's Length
  // line comes before its entries. The total is 54 lines: 6 here, 22 for the weapons, 6 for the
  // episode's head and 20 for its levels.
  std::vector<std::string> lines = {"m_PlayerData.PlayerCoins=0",           "m_CharacterData.CurrentCharacter=0",
                                    "m_WeaponData.CurrentLightWeapon=0",    "m_WeaponData.CurrentHeavyWeapon=0",
                                    "m_WeaponData.CurrentRangedWeapon=0",   "m_WeaponData.m_Weapons.Length=2"};
  // Each category gives 1 + 5 * 2 = 11 lines. Only its weapon 0 starts unlocked, so
  // m_Weapons[1].Weapon[0] is true and m_Weapons[1].Weapon[1] is false.
  for (int c = 0; c < 2; ++c) {
    const std::string category = "m_WeaponData.m_Weapons[" + std::to_string(c) + "].Weapon";
    lines.push_back(category + ".Length=5");
    for (int w = 0; w < 5; ++w) {
      lines.push_back(category + "[" + std::to_string(w) + "].Name=Weapon");
      lines.push_back(category + "[" + std::to_string(w) + "].unlock=" + (w == 0 ? "true" : "false"));
    }
  }
  for (const char* line : {"CurrentEpisode=0", "CurrentLevel=0", "m_EpisodeData.Length=1",
                           "m_EpisodeData[0].EpisodeTotalLevel=10", "m_EpisodeData[0].Unlock=true",
                           "m_EpisodeData[0].m_LevelData.Length=10"})
    lines.push_back(line);
  // Indices count from zero but scene names from one: entry 0 is Level1, the only one open at the
  // start, and entry 9 is Level10.
  for (int l = 0; l < 10; ++l) {
    const std::string level = "m_EpisodeData[0].m_LevelData[" + std::to_string(l) + "]";
    lines.push_back(level + ".LevelSceneName=Level" + std::to_string(l + 1));
    lines.push_back(level + ".Unlock=" + (l == 0 ? "true" : "false"));
  }
  return lines;
}

using DataManagerStart = SaveTest;

// Two runs share one data folder: the first finds no file and writes one, the second has to take
// the load path. The Info line each run logs tells the two paths apart.
TEST_F(DataManagerStart, FirstRunWritesExactlyTheDefaultContentAndTheNextRunReadsItBackUnchanged) {
  ASSERT_FALSE(SaveLoadData::FileCheck());
  StartDataManager();
  EXPECT_THAT(Lines(engine::LogLevel::Info), ElementsAre("Default"));
  EXPECT_THAT(Lines(engine::LogLevel::Error), IsEmpty());
  EXPECT_EQ(DumpLines(), DefaultContentLines());
  const Bytes written = FileBytes(SavePath());

  NewRun();
  // NewRun destroyed the first run's objects and cleared the log, so a fresh pointer is needed and
  // the Info check sees this run's line alone.
  DataManager* second = StartDataManager();
  EXPECT_THAT(Lines(engine::LogLevel::Info), ElementsAre("Load From file"));
  EXPECT_THAT(Lines(engine::LogLevel::Error), IsEmpty());
  EXPECT_EQ(FileBytes(SavePath()), written) << "reading must not rewrite the file";
  EXPECT_EQ(second->GetCoins(), 0);
  EXPECT_EQ(second->CurrentLevelScene(), "Level1");
  EXPECT_TRUE(second->LevelIsUnlock(0, 0));
  EXPECT_FALSE(second->LevelIsUnlock(0, 1));
  EXPECT_THAT(FolderNames(), ElementsAre("Oakrill.Data"));
}

// The operations reached from scene data go through the registry; the first DataManager of the run stays
// through a scene load and the next scene's one removes its own object without loading again.
TEST_F(DataManagerStart, OneDataManagerPerRunAcrossSceneLoadsAndItsOperationsAreReachableFromSceneData) {
  // A string starting with # names an object id and a component type in this scene. The 0 passed
  // to UnlockAllLevels is an episode index, and 250 is the amount AddCash adds.
  content.Write("scenes/Boot.json", R"({ "objects": [
    { "id": "data", "name": "Data", "components": [ { "type": "DataManager" } ] },
    { "id": "wallet", "name": "Wallet",
      "components": [ { "type": "SaveManager", "Cashtxt": ["#cash:engine::RichText"] } ] },
    { "id": "cash", "name": "CashLabel", "components": [ { "type": "engine::RichText", "text": "?" } ] },
    { "id": "shop", "name": "Shop", "components": [ { "type": "oaktest::Probe", "onFire": [
      { "target": "#data:DataManager", "method": "UnlockAllWeapons" },
      { "target": "#data:DataManager", "method": "UnlockAllLevels", "arg": 0 },
      { "target": "#wallet:SaveManager", "method": "AddCash", "arg": 250 } ] } ] } ] })");
  content.Write("scenes/Menu.json", R"({ "objects": [
    { "id": "data", "name": "MenuData", "components": [ { "type": "DataManager" } ] },
    { "id": "x", "name": "MenuMarker" } ] })");
  ASSERT_NE(Load("Boot"), nullptr);
  rt->Frame(0.02);
  DataManager* first = DataManager::Instance();
  ASSERT_NE(first, nullptr);
  auto* label = engine::GameObject::Find("CashLabel")->GetComponent<engine::RichText>();
  EXPECT_EQ(label->text, "$0") << "the wallet shows the balance as soon as it is created";

  engine::GameObject::Find("Shop")->GetComponent<oaktest::Probe>()->onFire.Invoke();
  EXPECT_EQ(label->text, "$250");
  EXPECT_EQ(engine::Prefs::GetInt("Cash"), 250);
  // The dump is read from disk, so it proves that both unlock operations saved without a separate
  // Save call. The last weapon and the last level are checked because both start locked and are
  // reached only if the unlocking runs to the end.
  const std::vector<std::string> dump = DumpLines();
  EXPECT_EQ(std::count(dump.begin(), dump.end(), "m_WeaponData.m_Weapons[1].Weapon[4].unlock=true"), 1);
  EXPECT_EQ(std::count(dump.begin(), dump.end(), "m_EpisodeData[0].m_LevelData[9].Unlock=true"), 1);

  ASSERT_NE(Load("Menu"), nullptr);
  rt->Frame(0.02);
  EXPECT_EQ(DataManager::Instance(), first);
  EXPECT_EQ(engine::FindObjectsOfType<DataManager>().size(), 1u);
  EXPECT_EQ(engine::GameObject::Find("MenuData"), nullptr);
  EXPECT_NE(engine::GameObject::Find("MenuMarker"), nullptr);
  EXPECT_TRUE(first->LevelIsUnlock(0, 9)) << "the run's data came along";
  // The log has not been cleared since the test began, so a second load by Menu's DataManager
  // would add another Info line here.
  EXPECT_THAT(Lines(engine::LogLevel::Info), ElementsAre("Default"));
}

using DataManagerCoins = SaveTest;

TEST_F(DataManagerCoins, AreNotClampedAndEveryChangeReachesTheFile) {
  DataManager* data = StartDataManager();
  engine::RichText* label = Label("Coins");
  data->SetCoins(30, nullptr);
  EXPECT_EQ(CoinsOnDisk(), 30);

  // SetCoins adds its argument to the balance: 30 + -50 = -20. The label is optional, as the null
  // passed above shows, and gets the number after an X.
  data->SetCoins(-50, label);
  EXPECT_EQ(label->text, "X-20");
  EXPECT_EQ(CoinsOnDisk(), -20);
  EXPECT_EQ(data->GetCoins(), -20);

  // A sum outside the int range would be undefined; it is refused and nothing is written.
  const Bytes before = FileBytes(SavePath());
  // -20 + INT_MIN lies 20 below the smallest int. Memory, label and file are each checked, since a
  // refusal that came after one of them was updated would leave them disagreeing.
  data->SetCoins(INT_MIN, label);
  EXPECT_EQ(data->GetCoins(), -20);
  EXPECT_EQ(label->text, "X-20");
  EXPECT_EQ(FileBytes(SavePath()), before);
  EXPECT_EQ(Lines(engine::LogLevel::Error).size(), 1u);

  NewRun();
  EXPECT_EQ(StartDataManager()->GetCoins(), -20);
}

using DataManagerLevels = SaveTest;

TEST_F(DataManagerLevels, UnlockNextLevelLivesInMemoryOnlyUntilSaved) {
  DataManager* data = StartDataManager();
  const Bytes before = FileBytes(SavePath());
  data->UnlockNextLevel();
  EXPECT_TRUE(data->LevelIsUnlock(0, 1));
  EXPECT_EQ(FileBytes(SavePath()), before);
  data->Load();
  EXPECT_FALSE(data->LevelIsUnlock(0, 1)) << "Load brings back the file, which never had the unlock";

  data->UnlockNextLevel();
  // The save has to come before the load, otherwise the load would discard the unlock just as the
  // Load above did.
  data->SaveAndLoad();
  NewRun();
  data = StartDataManager();
  EXPECT_TRUE(data->LevelIsUnlock(0, 1));
  // Two unlock calls were made but level 2 stays locked, because Load dropped the first unlock and
  // the second opened index 1 again.
  EXPECT_FALSE(data->LevelIsUnlock(0, 2));
  EXPECT_THAT(Lines(engine::LogLevel::Error), IsEmpty());
}

// Indices come from scene data and the file may come from elsewhere: each operation on an entry that is
// not there logs one error naming it, answers false or empty, and changes nothing.
TEST_F(DataManagerLevels, EntriesThatAreNotThereAreReportedAndLeaveEverythingAsItWas) {
  // Starts from the default graph, one episode with ten levels, and makes one kind of gap per step
  // so that the cases below can meet each of them.
  GameData sparse;
  (*sparse.m_EpisodeData)[0]->m_LevelData->at(3).reset();
  sparse.m_EpisodeData->emplace_back();  // episode 1: an empty slot
  sparse.m_EpisodeData->emplace_back(EpisodeData(2, false));
  (*sparse.m_EpisodeData)[2]->m_LevelData.reset();  // episode 2: no level list
  sparse.m_PlayerData.reset();
  // One past this value does not fit an int. The expected message names 2147483648, so the next
  // index has to be computed in a wider type.
  sparse.CurrentLevel = INT_MAX;
  std::filesystem::create_directories(Folder());
  ASSERT_EQ(engine::nrbf::WriteSaveFile(SavePath(), sparse), std::nullopt);
  DataManager* data = StartDataManager();
  // If the reader turned this graph down, the run would start from the default content and the
  // cases below would test that instead.
  ASSERT_THAT(Lines(engine::LogLevel::Info), ElementsAre("Load From file"));
  const Bytes before = FileBytes(SavePath());

  struct Case {
    const char* what;
    // Operations that return nothing answer true from their lambda, so for them the error text and
    // the unchanged file carry the check.
    std::function<bool(DataManager&)> call;  // true when the answer is the empty one
    const char* error;
  };
  // The cases share one DataManager, which works because none of them may change it. The episode
  // count is 3, the default one plus two added, and episode 0 still counts 10 levels because the
  // null slot at 3 keeps its place.
  const Case cases[] = {
      {"level past the end", [](DataManager& d) { return !d.LevelIsUnlock(0, 10); },
       "DataManager.LevelIsUnlock: no level 10 in episode 0 (it has 10)"},
      {"negative level", [](DataManager& d) { return !d.LevelIsUnlock(0, -1); },
       "DataManager.LevelIsUnlock: no level -1 in episode 0 (it has 10)"},
      {"null level slot", [](DataManager& d) { return !d.LevelIsUnlock(0, 3); },
       "DataManager.LevelIsUnlock: level 3 of episode 0 is empty in the save data"},
      {"null episode slot", [](DataManager& d) { return !d.LevelIsUnlock(1, 0); },
       "DataManager.LevelIsUnlock: episode 1 is empty in the save data"},
      {"null level list", [](DataManager& d) { return !d.LevelIsUnlock(2, 0); },
       "DataManager.LevelIsUnlock: episode 2 has no level list"},
      {"episode past the end", [](DataManager& d) { d.UnlockAllLevels(3); return true; },
       "DataManager.UnlockAllLevels: no episode 3 (the save data has 3)"},
      {"current level is the last int", [](DataManager& d) { d.UnlockNextLevel(); return true; },
       "DataManager.UnlockNextLevel: no level 2147483648 in episode 0 (it has 10)"},
      {"current level past the end", [](DataManager& d) { return d.CurrentLevelScene().empty(); },
       "DataManager.CurrentLevelScene: no level 2147483647 in episode 0 (it has 10)"},
      {"no player data, read", [](DataManager& d) { return d.GetCoins() == 0; },
       "DataManager.GetCoins: the save data has no player data"},
      {"no player data, add", [](DataManager& d) { d.SetCoins(5, nullptr); return true; },
       "DataManager.SetCoins: the save data has no player data"},
  };
  for (const Case& c : cases) {
    log.Clear();
    EXPECT_TRUE(c.call(*data)) << c.what;
    EXPECT_THAT(Lines(engine::LogLevel::Error), ElementsAre(c.error)) << c.what;
  }
  EXPECT_EQ(FileBytes(SavePath()), before);
  EXPECT_FALSE(data->LevelIsUnlock(0, 9)) << "nothing was unlocked on the way";

  log.Clear();
  data->UnlockAllLevels(0);  // skips the empty slot and unlocks the rest
  EXPECT_TRUE(data->LevelIsUnlock(0, 9));
  // No Save is called in between: UnlockAllLevels wrote the file itself, and the next run reads
  // the unlock from there.
  NewRun();
  EXPECT_TRUE(StartDataManager()->LevelIsUnlock(0, 9));
  EXPECT_THAT(Lines(engine::LogLevel::Error), IsEmpty());
}

}  // namespace
