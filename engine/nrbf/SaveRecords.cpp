/*
 * Builds the starting content of the save records. Constructors that take a size only make null
 * slots, and the default WeaponData and GameData then emplace a record in each.
 */
#include "engine/nrbf/SaveRecords.h"

#include <cassert>

namespace engine::nrbf {

LevelData::LevelData(std::string sceneName, bool isUnlock) : LevelSceneName(std::move(sceneName)), Unlock(isUnlock) {}

EpisodeData::EpisodeData(std::int32_t totalLevel, bool isUnlock) : EpisodeTotalLevel(totalLevel), Unlock(isUnlock) {
  assert(totalLevel >= 0);
  // Each slot is null until a caller emplaces it; 0 gives an empty array, which is not equal to a
  // null one.
  m_LevelData.emplace(static_cast<std::size_t>(totalLevel));
}

WeaponSelectionData::WeaponSelectionData(bool isunlock) : Name("Weapon"), unlock(isunlock) {}

WeaponCategoriesData::WeaponCategoriesData(std::int32_t size) {
  assert(size >= 0);
  Weapon.emplace(static_cast<std::size_t>(size));
}

WeaponData::WeaponData() {
  constexpr int kCategories = 2;
  constexpr int kWeaponsPerCategory = 5;
  m_Weapons.emplace(kCategories);
  for (std::optional<WeaponCategoriesData>& category : *m_Weapons) {
    category.emplace(kWeaponsPerCategory);
    for (int w = 0; w < kWeaponsPerCategory; ++w) (*category->Weapon)[w].emplace(w == 0);
  }
}

GameData::GameData() : m_PlayerData(PlayerData(0)), m_CharacterData(CharacterData(0)), m_WeaponData(WeaponData()) {
  constexpr int kLevels = 10;
  m_EpisodeData.emplace(1);
  // This makes the ten slots the loop indexes: i = 0 gives "Level1", unlocked, and i = 9 gives
  // "Level10", locked.
  EpisodeData& episode = (*m_EpisodeData)[0].emplace(kLevels, true);
  for (int i = 0; i < kLevels; ++i) (*episode.m_LevelData)[i].emplace("Level" + std::to_string(i + 1), i == 0);
}

}  // namespace engine::nrbf
