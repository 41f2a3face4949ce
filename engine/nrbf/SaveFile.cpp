/*
 * Moves the game's save data between plain structs, bytes and a file on disk. Encoding and
 * decoding each try the dedicated record codec first and fall back to the generic graph code,
 * which either does the job or supplies the error. Checking and dumping skip the codec and work on
 * the strict reader's graph.
 */
#include "engine/nrbf/SaveFile.h"

#include <sys/stat.h>


#include "engine/nrbf/CanonicalDump.h"
#include "engine/nrbf/FileIo.h"
#include "engine/nrbf/SaveRecordCodec.h"
#include "engine/nrbf/SaveSchema.h"
#include "engine/nrbf/Writer.h"

namespace engine::nrbf {
namespace {

Error InFile(Error error, const std::string& path) {
  // Errors from parsing or encoding bytes may carry no file name; one already set is kept.
  if (error.file.empty()) error.file = path;
  return error;
}

Result<Graph> ReadSaveGraph(const std::string& path) {
  ReadLimits limits;
  Result<std::vector<std::uint8_t>> bytes = ReadFileCapped(path, limits.maxBytes);
  if (!bytes) return bytes.GetError();
  Result<Graph> graph = ReadGraph(bytes.Get(), SaveSchema(), limits);
  if (!graph) return InFile(graph.GetError(), path);
  return graph;
}

}  // namespace

// No separator is added or merged: "saves" gives "saves/Oakrill.Data", while "saves/" gives
// "saves//Oakrill.Data".
std::string SaveFilePath(std::string_view dataFolder) { return std::string(dataFolder) + std::string(kSaveFileName); }

Result<std::vector<std::uint8_t>> EncodeGameData(const GameData& data, std::string_view libraryName) {
  // Comes back empty, for instance, when the library name or a string is not valid UTF-8.
  if (auto bytes = WriteSaveRecords(data, libraryName)) return std::move(*bytes);
  // Only data the writer refuses gets here; the generic writer says what is wrong with it.
  return WriteGraph(ToGraph(data), SaveSchema(), WriteOptions{std::string(libraryName)});
}

Result<GameData> DecodeGameData(std::span<const std::uint8_t> bytes, const ReadLimits& limits) {
  // An empty result carries no reason and leaves nothing half-read, so the strict reader starts
  // again from the first byte under the same limits.
  if (auto data = ReadSaveRecords(bytes, limits)) return std::move(*data);
  // Another layout or a damaged file: the strict reader takes the one and explains the other.
  Result<Graph> graph = ReadGraph(bytes, SaveSchema(), limits);
  if (!graph) return graph.GetError();
  return FromGraph(graph.Get());
}

Result<GameData> ReadSaveFile(const std::string& path) {
  ReadLimits limits;
  Result<std::vector<std::uint8_t>> bytes = ReadFileCapped(path, limits.maxBytes);
  if (!bytes) return bytes.GetError();
  Result<GameData> data = DecodeGameData(bytes.Get(), limits);
  if (!data) return InFile(data.GetError(), path);
  return data;
}

std::optional<Error> WriteSaveFile(const std::string& path, const GameData& data) {
  // Encoding finishes before the file is touched, so refused data leaves an existing save as it
  // was.
  Result<std::vector<std::uint8_t>> bytes = EncodeGameData(data);
  if (!bytes) return InFile(bytes.GetError(), path);
  return WriteFileAtomic(path, bytes.Get());
}

std::optional<Error> SaveNew(const std::string& path, bool overwrite) {
  struct stat info {};
  // lstat does not follow symbolic links, so even a dangling link at the path counts as existing.
  if (!overwrite && ::lstat(path.c_str(), &info) == 0)
    return Error{path, Error::kNoOffset, "already exists; not replacing it"};
  return WriteSaveFile(path, GameData());
}

std::optional<Error> SaveCheck(const std::string& path) {
  Result<Graph> graph = ReadSaveGraph(path);
  if (!graph) return graph.GetError();
  return std::nullopt;
}

Result<std::string> SaveDump(const std::string& path) {
  Result<Graph> graph = ReadSaveGraph(path);
  if (!graph) return graph.GetError();
  return DumpCanonical(graph.Get(), SaveSchema());
}

}  // namespace engine::nrbf
