#pragma once
// The save file's record classes as plain structs, with the names and constructors the save format's
// classes have. Fields are in declaration order, which is also their order in the file. Objects, arrays,
// strings and array slots can be null in a file, so they are optional here; a field that a constructor
// does not set starts zero or null, as it does in an object a reader creates without running constructors.
// These live beside the codec until the game's own save components take them over.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::nrbf {

template <class T>
using NullableArray = std::optional<std::vector<std::optional<T>>>;
using NullableString = std::optional<std::string>;

/// Selects the constructors that leave every field zero or null (GameData's and WeaponData's default
/// constructors build content).
struct Blank {
  explicit Blank() = default;
};

struct LevelData {
  NullableString LevelSceneName;
  bool Unlock = false;

  LevelData() = default;
  LevelData(std::string sceneName, bool isUnlock);
  bool operator==(const LevelData&) const = default;
};

struct EpisodeData {
  std::int32_t EpisodeTotalLevel = 0;
  bool Unlock = false;
  NullableArray<LevelData> m_LevelData;

  EpisodeData() = default;
  /// `totalLevel` >= 0: m_LevelData gets that many empty slots.
  EpisodeData(std::int32_t totalLevel, bool isUnlock);
  bool operator==(const EpisodeData&) const = default;
};

struct WeaponSelectionData {
  NullableString Name;
  bool unlock = false;

  WeaponSelectionData() = default;
  /// Name "Weapon".
  explicit WeaponSelectionData(bool isunlock);
  bool operator==(const WeaponSelectionData&) const = default;
};

struct WeaponCategoriesData {
  NullableArray<WeaponSelectionData> Weapon;

  WeaponCategoriesData() = default;
  /// `size` >= 0: Weapon gets that many empty slots.
  explicit WeaponCategoriesData(std::int32_t size);
  bool operator==(const WeaponCategoriesData&) const = default;
};

struct WeaponData {
  std::int32_t CurrentLightWeapon = 0;
  std::int32_t CurrentHeavyWeapon = 0;
  std::int32_t CurrentRangedWeapon = 0;
  NullableArray<WeaponCategoriesData> m_Weapons;

  /// Indices 0 and two categories of five weapons each, the first of each unlocked.
  WeaponData();
  explicit WeaponData(Blank) {}
  bool operator==(const WeaponData&) const = default;
};

struct CharacterData {
  std::int32_t CurrentCharacter = 0;

  CharacterData() = default;
  explicit CharacterData(std::int32_t currentcharacter) : CurrentCharacter(currentcharacter) {}
  bool operator==(const CharacterData&) const = default;
};

struct PlayerData {
  std::int32_t PlayerCoins = 0;

  PlayerData() = default;
  explicit PlayerData(std::int32_t coins) : PlayerCoins(coins) {}
  bool operator==(const PlayerData&) const = default;
};

/// The root of the save file.
struct GameData {
  std::optional<PlayerData> m_PlayerData;
  std::optional<CharacterData> m_CharacterData;
  std::optional<WeaponData> m_WeaponData;
  std::int32_t CurrentEpisode = 0;
  std::int32_t CurrentLevel = 0;
  NullableArray<EpisodeData> m_EpisodeData;

  /// The default content of a first run: 0 coins, character 0, the default weapons, episode and level 0,
  /// and one unlocked episode of ten levels "Level1" to "Level10" of which only the first is unlocked.
  GameData();
  explicit GameData(Blank) {}
  bool operator==(const GameData&) const = default;
};

}  // namespace engine::nrbf
