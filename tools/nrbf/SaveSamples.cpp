/*
 * Builds named save graphs that stress different parts of the format. Most start as default
 * GameData, are edited as structs and then pass through ToGraph; the shared sample is edited after
 * conversion, because it needs several references to one object.
 */
#include "SaveSamples.h"

#include <climits>

#include "engine/nrbf/SaveSchema.h"

namespace nrbftool {
namespace {

using namespace engine::nrbf;

Graph Nulls() {
  GameData data;
  data.m_PlayerData.reset();
  // This reference points into category 0, so only category 1 may be reset below.
  std::vector<std::optional<WeaponSelectionData>>& weapons = *(*data.m_WeaponData->m_Weapons)[0]->Weapon;
  weapons[1].reset();
  weapons[2].reset();
  weapons[3]->Name.reset();
  weapons[4].reset();
  (*data.m_WeaponData->m_Weapons)[1].reset();
  // Six empty slots; 1 and 5 stay null. Resizing this array later would invalidate `many`.
  data.m_EpisodeData.emplace(6);
  EpisodeData& many = (*data.m_EpisodeData)[0].emplace(600, true);
  // Leaves runs of 1, 1, 255, 256 and 80 empty slots.
  for (int i : {1, 3, 4, 260, 517, 518, 599}) (*many.m_LevelData)[i].emplace("Level" + std::to_string(i + 1), i == 1);
  (*many.m_LevelData)[4]->LevelSceneName.reset();
  (*data.m_EpisodeData)[2].emplace(3, false).m_LevelData.reset();
  (*data.m_EpisodeData)[3].emplace(0, false);
  // Only slot 0 is filled, so the array ends in a run of 299 nulls.
  EpisodeData& tail = (*data.m_EpisodeData)[4].emplace(300, false);
  (*tail.m_LevelData)[0].emplace("Only", false);
  return ToGraph(data);
}

/// The default graph with a level twice in its array, the episode twice in the episode array and one
/// weapon array shared by both categories.
Graph Shared() {
  Graph graph = ToGraph(GameData());
  auto refAt = [&](std::uint32_t object, std::size_t slot) { return std::get<ObjectRef>(graph.At(object, slot)).index; };
  const std::uint32_t root = graph.root;
  std::uint32_t episodes = refAt(root, 5);
  // Both slots copy the same reference, so the episode itself is not duplicated.
  graph.SetValues(episodes, {graph.At(episodes, 0), graph.At(episodes, 0)});
  std::uint32_t levels = refAt(refAt(episodes, 0), 2);
  graph.At(levels, 5) = graph.At(levels, 2);
  std::uint32_t categories = refAt(refAt(root, 2), 3);
  std::uint32_t first = refAt(categories, 0);
  std::uint32_t second = refAt(categories, 1);
  graph.At(second, 0) = graph.At(first, 0);
  // The level, weapon array and weapons these edits replaced stay in the graph, unreachable; the writer
  // writes only what the root reaches.
  return graph;
}

Graph Unicode() {
  GameData data;
  // The literal after \x7F is split because a hex escape takes every hex digit that follows, and
  // would swallow the "be" of "bell".
  const char* names[] = {"Übung – Straße", "Уровень первый", "第三关", "🎮 Spiel 🏆", "tab\there", "line\nfeed\r\nend",
                         "back\\slash \"quoted\"", "del\x7F" "bell\a", "=<null>", ""};
  EpisodeData& episode = (*data.m_EpisodeData)[0].emplace(static_cast<int>(std::size(names)), true);
  for (std::size_t i = 0; i < std::size(names); ++i) (*episode.m_LevelData)[i].emplace(names[i], i % 2 == 0);
  (*(*data.m_WeaponData->m_Weapons)[1]->Weapon)[2]->Name = "Ēpée ⚔";
  return ToGraph(data);
}

// Covers negative values, both int limits and distinct byte patterns: -65536 is 0xFFFF0000,
// 123456789 is 0x075BCD15.
Graph Extremes() {
  GameData data;
  data.m_PlayerData->PlayerCoins = -20;
  data.m_CharacterData->CurrentCharacter = -1;
  data.m_WeaponData->CurrentLightWeapon = INT_MIN;
  data.m_WeaponData->CurrentHeavyWeapon = INT_MAX;
  data.CurrentEpisode = -65536;
  data.CurrentLevel = 123456789;
  return ToGraph(data);
}

}  // namespace

// Names must stay unique and valid in file names, since the seeds command writes each graph to
// <name>.nrbf.
std::vector<SampleGraph> SampleGraphs() {
  std::vector<SampleGraph> samples;
  samples.push_back({"default", ToGraph(GameData())});
  samples.push_back({"nulls", Nulls()});
  samples.push_back({"shared", Shared()});
  samples.push_back({"unicode", Unicode()});
  samples.push_back({"extremes", Extremes()});
  return samples;
}

}  // namespace nrbftool
