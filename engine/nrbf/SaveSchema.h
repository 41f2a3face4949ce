#pragma once
// The eight save classes as a schema, and conversion between their structs and a graph.

#include <string>

#include "engine/nrbf/Graph.h"
#include "engine/nrbf/SaveRecords.h"
#include "engine/nrbf/Schema.h"

namespace engine::nrbf {

/// GameData (the root), PlayerData, CharacterData, WeaponData, WeaponCategoriesData, WeaponSelectionData,
/// EpisodeData and LevelData, in the global namespace, with their members in declaration order. Lives for
/// the whole run.
const Schema& SaveSchema();

/// A graph of SaveSchema() holding `data`. Every object is its own instance (the structs share nothing).
Graph ToGraph(const GameData& data);
/// The structs for `graph`, which must fit SaveSchema() (as any graph ReadGraph returns for it does). An
/// object reached along several paths becomes a copy at each.
GameData FromGraph(const Graph& graph);

/// DumpCanonical of ToGraph(data).
std::string DumpCanonical(const GameData& data);

}  // namespace engine::nrbf
