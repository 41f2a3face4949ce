#pragma once
// The save file: the save records as one binary object graph in "/Oakrill.Data" under the data folder,
// and the operations behind `oakrill save new|check|dump`.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Result.h"
#include "engine/nrbf/SaveRecords.h"

namespace engine::nrbf {

/// Appended to the data folder's path as it is (it begins with the slash).
inline constexpr std::string_view kSaveFileName = "/Oakrill.Data";
/// The library our files name as the one defining the save classes.
inline constexpr std::string_view kSaveLibraryName = "Oakrill, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

/// `dataFolder` followed directly by kSaveFileName.
std::string SaveFilePath(std::string_view dataFolder);

/// The save graph of `data` as a standard writer lays it out, naming `libraryName` as its library.
Result<std::vector<std::uint8_t>> EncodeGameData(const GameData& data, std::string_view libraryName = kSaveLibraryName);
/// The records of a save graph, which must have a GameData root and nothing but the save classes.
Result<GameData> DecodeGameData(std::span<const std::uint8_t> bytes, const ReadLimits& limits = {});

/// Reads and decodes the save file at `path`; the error names the file.
Result<GameData> ReadSaveFile(const std::string& path);
/// Encodes `data` and replaces the file at `path` atomically (WriteFileAtomic); nullopt on success.
std::optional<Error> WriteSaveFile(const std::string& path, const GameData& data);

/// Writes a save file with the default content at `path`. Refuses to replace an existing file unless
/// `overwrite`, so that a player's progress is not lost to a mistyped command.
std::optional<Error> SaveNew(const std::string& path, bool overwrite = false);
/// Nullopt if `path` is a save file this reader accepts, else why not.
std::optional<Error> SaveCheck(const std::string& path);
/// The canonical dump of the save file at `path` (see CanonicalDump.h).
Result<std::string> SaveDump(const std::string& path);

}  // namespace engine::nrbf
