// libFuzzer target for the save-file reader; tools/nrbf/fuzz.sh builds and runs it. Any input must give
// a graph or a clean error, and an accepted graph must survive writing and reading again, through the
// graph and through the structs, unchanged.

#include <cstdint>
#include <cstdlib>

#include "engine/nrbf/CanonicalDump.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/SaveFile.h"
#include "engine/nrbf/SaveSchema.h"
#include "engine/nrbf/Writer.h"

using namespace engine::nrbf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Result<Graph> read = ReadGraph(std::span(data, size), SaveSchema());
  if (!read) {
    if (read.GetError().message.empty() || read.GetError().offset > size) std::abort();
    return 0;
  }
  std::string dump = DumpCanonical(read.Get(), SaveSchema());
  Result<std::vector<std::uint8_t>> again = WriteGraph(read.Get(), SaveSchema(), WriteOptions{"Lib"});
  if (!again) std::abort();
  Result<Graph> reread = ReadGraph(again.Get(), SaveSchema());
  if (!reread || DumpCanonical(reread.Get(), SaveSchema()) != dump) std::abort();
  GameData records = FromGraph(read.Get());
  Result<std::vector<std::uint8_t>> encoded = EncodeGameData(records);
  if (!encoded) std::abort();
  Result<GameData> decoded = DecodeGameData(encoded.Get());
  if (!decoded || !(decoded.Get() == records) || DumpCanonical(records) != dump) std::abort();
  return 0;
}
