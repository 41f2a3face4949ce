#pragma once
// The canonical text of a graph, for comparing what two readers make of one file line by line.
//
// One line per field, `path=value`, in declaration order, depth first: `m_PlayerData.PlayerCoins=0`,
// `m_EpisodeData[0].m_LevelData[3].LevelSceneName=Level4`. Integers in decimal, booleans `true` or
// `false`, floating-point numbers in their shortest round-trip form, strings as AppendEscaped writes them.
// A null object, array or string is `path=<null>`; an array is `path.Length=N` followed by its elements,
// a null element `path[i]=<null>`. An object reached along several paths is written out in full at each.
// Every line, the last included, ends with a line feed.

#include <string>

#include "engine/nrbf/Graph.h"
#include "engine/nrbf/Schema.h"

namespace engine::nrbf {

/// `graph` must fit `schema` and have no cycles (any graph ReadGraph returns does); its size when shared
/// objects count once per path is the size of the text.
std::string DumpCanonical(const Graph& graph, const Schema& schema);

}  // namespace engine::nrbf
