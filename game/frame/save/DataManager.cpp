/*
 * Holds the player's progress in one in-memory GameData and keeps it in step with the save file
 * through SaveLoadData. Initialized fills it from the file or with defaults, and the other methods
 * then work on that memory. SetCoins and the two UnlockAll methods end by saving and reading the
 * file back, whereas UnlockNextLevel changes memory only and needs a later Save. Episodes and
 * levels are reached through FindEpisode and FindLevel, which log the reason and return null when
 * an entry is absent.
 */
#include "game/frame/save/DataManager.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/RichText.h"
#include "game/frame/Singleton.h"
#include "game/frame/save/SaveLoadData.h"

namespace {

void Fail(std::string_view operation, const std::string& what) {
  engine::Log::Error("DataManager." + std::string(operation) + ": " + what);
}

// Checks the list, then the range, then the slot, since each may be absent in the data. The
// pointer leads into `data`, so do not keep it across a Load, which replaces the contents.
const EpisodeData* FindEpisode(const GameData& data, std::int64_t episode, std::string_view operation) {
  if (!data.m_EpisodeData) {
    Fail(operation, "the save data has no episode list");
    return nullptr;
  }
  const auto& episodes = *data.m_EpisodeData;
  if (episode < 0 || episode >= static_cast<std::int64_t>(episodes.size())) {
    Fail(operation, "no episode " + std::to_string(episode) + " (the save data has " +
                        std::to_string(episodes.size()) + ")");
    return nullptr;
  }
  const std::optional<EpisodeData>& slot = episodes[static_cast<std::size_t>(episode)];
  if (!slot) Fail(operation, "episode " + std::to_string(episode) + " is empty in the save data");
  return slot ? &*slot : nullptr;
}

const LevelData* FindLevel(const GameData& data, std::int64_t episode, std::int64_t level,
                           std::string_view operation) {
  const EpisodeData* found = FindEpisode(data, episode, operation);
  // FindEpisode has already logged the reason, so nothing is logged twice.
  if (!found) return nullptr;
  const std::string where = "episode " + std::to_string(episode);
  if (!found->m_LevelData) {
    Fail(operation, where + " has no level list");
    return nullptr;
  }
  const auto& levels = *found->m_LevelData;
  if (level < 0 || level >= static_cast<std::int64_t>(levels.size())) {
    Fail(operation, "no level " + std::to_string(level) + " in " + where + " (it has " +
                        std::to_string(levels.size()) + ")");
    return nullptr;
  }
  const std::optional<LevelData>& slot = levels[static_cast<std::size_t>(level)];
  if (!slot) Fail(operation, "level " + std::to_string(level) + " of " + where + " is empty in the save data");
  return slot ? &*slot : nullptr;
}

// Data is not const in the callers that change it, so stepping back from the shared const lookups is sound.
EpisodeData* FindEpisode(GameData& data, std::int64_t episode, std::string_view operation) {
  // as_const selects the const overload above; without it this function would call itself without
  // end.
  return const_cast<EpisodeData*>(FindEpisode(std::as_const(data), episode, operation));
}
LevelData* FindLevel(GameData& data, std::int64_t episode, std::int64_t level, std::string_view operation) {
  return const_cast<LevelData*>(FindLevel(std::as_const(data), episode, level, operation));
}

}  // namespace

DataManager* DataManager::Instance() { return Tavik::Singleton<DataManager>::GetOrFind(); }

void DataManager::Awake() { Initialized(); }

void DataManager::Initialized() {
  // A duplicate stops here, before it touches the file, because its object is already being
  // destroyed. For the stored instance the claim succeeds again, so a repeated call reads the file
  // anew and drops unsaved changes.
  if (!Tavik::Singleton<DataManager>::ClaimPersistent(*this)) return;
  if (SaveLoadData::FileCheck()) {
    if (std::optional<GameData> loaded = SaveLoadData::LoadData()) {
      Data = std::move(*loaded);
      engine::Log::Info("Load From file");
      return;
    }
    // LoadData has logged why and moved the file aside. If it could not be moved, it stays where it is
    // and the default content is not written over it.
  }
  Data = GameData();
  if (!SaveLoadData::FileCheck()) SaveLoadData::SaveData(Data);
  engine::Log::Info("Default");
}

void DataManager::SetCoins(int coins, engine::RichText* text) {
  if (!Data.m_PlayerData) return Fail("SetCoins", "the save data has no player data");
  int& total = Data.m_PlayerData->PlayerCoins;
  int sum = 0;
  // The sum is checked before anything is changed: 2147483647 plus 1 is refused, with total, label
  // and file left alone. A negative amount takes coins away.
  if (__builtin_add_overflow(total, coins, &sum))
    return Fail("SetCoins", "adding " + std::to_string(coins) + " to " + std::to_string(total) +
                                " coins leaves the int range; the coins stay as they are");
  total = sum;
  // Written before the save because `total` refers into Data, which the reload replaces; do not
  // use it after SaveAndReload.
  if (text) text->SetText("X" + std::to_string(total));
  SaveAndReload();
}

// A result of 0 can mean no coins or no player data; only the second is logged.
int DataManager::GetCoins() const {
  if (!Data.m_PlayerData) {
    Fail("GetCoins", "the save data has no player data");
    return 0;
  }
  return Data.m_PlayerData->PlayerCoins;
}

void DataManager::Save() { SaveLoadData::SaveData(Data); }

// A successful load overwrites whatever was changed in memory since the last save.
void DataManager::Load() {
  if (std::optional<GameData> loaded = SaveLoadData::LoadData())
    Data = std::move(*loaded);
  else
    engine::Log::Warning("DataManager.Load: the save data in memory is kept");
}

void DataManager::SaveAndLoad() { SaveAndReload(); }

bool DataManager::SaveAndReload() {
  // After a failed save the file may still hold older progress, and loading it would undo the
  // change just made in memory.
  if (!SaveLoadData::SaveData(Data)) {
    engine::Log::Warning("DataManager: not reloading after the failed save; the save data in memory is kept");
    return false;
  }
  Load();
  // Reports the save alone: it is true even if the reload failed and Load kept the data in memory.
  return true;
}

// A level that does not exist counts as locked, and FindLevel logs it.
bool DataManager::LevelIsUnlock(int Episodeindex, int Levelindex) const {
  const LevelData* level = FindLevel(Data, Episodeindex, Levelindex, "LevelIsUnlock");
  return level && level->Unlock;
}

// An empty result means that the level or its scene name is absent, so callers should test for it
// before loading.
std::string DataManager::CurrentLevelScene() const {
  const LevelData* level = FindLevel(Data, Data.CurrentEpisode, Data.CurrentLevel, "CurrentLevelScene");
  if (!level) return {};
  if (!level->LevelSceneName) {
    Fail("CurrentLevelScene", "level " + std::to_string(Data.CurrentLevel) + " of episode " +
                                  std::to_string(Data.CurrentEpisode) + " has no scene name");
    return {};
  }
  return *level->LevelSceneName;
}

void DataManager::UnlockNextLevel() {
  // Widened: CurrentLevel comes from the file and may be the largest int.
  const std::int64_t next = static_cast<std::int64_t>(Data.CurrentLevel) + 1;
  // Stays within the current episode: with 10 levels and CurrentLevel 9, index 10 is logged and
  // nothing is unlocked.
  if (LevelData* level = FindLevel(Data, Data.CurrentEpisode, next, "UnlockNextLevel")) level->Unlock = true;
}

void DataManager::UnlockAllLevels(int episode) {
  EpisodeData* found = FindEpisode(Data, episode, "UnlockAllLevels");
  // An unknown episode returns before the save, so the file is not rewritten for nothing.
  if (!found) return;
  // Empty slots are skipped and stay empty. An episode without a level list changes nothing but is
  // still saved.
  if (found->m_LevelData)
    for (std::optional<LevelData>& level : *found->m_LevelData)
      if (level) level->Unlock = true;
  SaveAndReload();
}

void DataManager::UnlockAllWeapons() {
  // Every layer of the weapon data is optional, so each is tested before it is entered, and absent
  // ones are passed over without a log. The loops bind by reference so that the flags land in Data
  // and not in copies.
  if (Data.m_WeaponData && Data.m_WeaponData->m_Weapons)
    for (std::optional<WeaponCategoriesData>& category : *Data.m_WeaponData->m_Weapons)
      if (category && category->Weapon)
        for (std::optional<WeaponSelectionData>& weapon : *category->Weapon)
          if (weapon) weapon->unlock = true;
  SaveAndReload();
}

// SetCoins and LevelIsUnlock take two arguments, more than an event list passes, so only code calls them.
// Data is made at run time from the save file, never from scene data.
void DataManager::Register(engine::reflect::Registry& r) {
  r.Component<DataManager>("DataManager")
      .Method("GetCoins", &DataManager::GetCoins)
      .Method("Save", &DataManager::Save)
      .Method("Load", &DataManager::Load)
      .Method("SaveAndLoad", &DataManager::SaveAndLoad)
      .Method("CurrentLevelScene", &DataManager::CurrentLevelScene)
      .Method("UnlockNextLevel", &DataManager::UnlockNextLevel)
      .Method("UnlockAllLevels", &DataManager::UnlockAllLevels)
      .Method("UnlockAllWeapons", &DataManager::UnlockAllWeapons);
}
