#pragma once
// The save records straight to bytes and back, without the generic graph in between: the way every
// save and load goes. Both give up (nullopt) on anything out of the ordinary, and the caller then takes
// the generic way (ToGraph and WriteGraph, ReadGraph and FromGraph), which gives the same bytes, records
// and errors: so what these accept they must accept exactly as the generic way does.
//   - Writing gives up on a string that is not UTF-8 or too long, which the generic writer refuses.
//   - Reading takes a file laid out as standard writers lay it out (the header, one library, the root
//     first, every other object after the first reference to it, every string in place at its first use
//     and referred to after) and gives up on anything else: other layouts, shared objects, odd encodings
//     and every error, for the strict reader to judge and explain.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/nrbf/Reader.h"
#include "engine/nrbf/SaveRecords.h"

namespace engine::nrbf {

/// The bytes WriteGraph(ToGraph(data), SaveSchema(), {libraryName}) gives, or nullopt.
std::optional<std::vector<std::uint8_t>> WriteSaveRecords(const GameData& data, std::string_view libraryName);
/// FromGraph(ReadGraph(bytes, SaveSchema(), limits)) for files in the usual layout, or nullopt.
std::optional<GameData> ReadSaveRecords(std::span<const std::uint8_t> bytes, const ReadLimits& limits);

}  // namespace engine::nrbf
