#pragma once
// The save file's records under the names the game uses for them. The structs themselves, with their
// constructors and the default content of a first run, live beside the save codec that reads and writes
// them (engine/nrbf/SaveRecords.h), so that the game and `oakrill save` can never disagree on a field.
//
//   GameData             the root: player, character, weapons, current episode and level, episodes
//   PlayerData           PlayerCoins; PlayerData(int Coins)
//   CharacterData        CurrentCharacter; CharacterData(int currentcharacter)
//   WeaponData           three current-weapon indices and two categories of five weapons
//   WeaponCategoriesData Weapon; WeaponCategoriesData(int size) makes `size` empty slots
//   WeaponSelectionData  Name ("Weapon"), unlock; WeaponSelectionData(bool isunlock)
//   EpisodeData          EpisodeTotalLevel, Unlock, m_LevelData; EpisodeData(int TotalLevel, bool isUnlock)
//   LevelData            LevelSceneName, Unlock; LevelData(string sceneName, bool isUnlock)
//
// A file written elsewhere may hold a null object, array, string or slot anywhere below the root; code that
// walks the records checks before it steps.

#include "engine/nrbf/SaveRecords.h"

using GameData = engine::nrbf::GameData;
using PlayerData = engine::nrbf::PlayerData;
using CharacterData = engine::nrbf::CharacterData;
using WeaponData = engine::nrbf::WeaponData;
using WeaponCategoriesData = engine::nrbf::WeaponCategoriesData;
using WeaponSelectionData = engine::nrbf::WeaponSelectionData;
using EpisodeData = engine::nrbf::EpisodeData;
using LevelData = engine::nrbf::LevelData;
