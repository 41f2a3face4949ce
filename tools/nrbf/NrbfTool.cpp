// oakrill_nrbf: the save-file operations from the command line, until the game's own `oakrill save`
// subcommands call them.
//   oakrill_nrbf new FILE [--force]   writes the default content (refuses to replace FILE without --force)
//   oakrill_nrbf check FILE           exit status 0 if FILE is a save file we accept, else the error
//   oakrill_nrbf dump FILE            the canonical dump of FILE
//   oakrill_nrbf seeds DIR            writes the sample graphs as DIR/<name>.nrbf (fuzzing seeds)

#include <cstdio>
#include <string>

#include "SaveSamples.h"
#include "engine/nrbf/FileIo.h"
#include "engine/nrbf/SaveFile.h"
#include "engine/nrbf/SaveSchema.h"
#include "engine/nrbf/Writer.h"

namespace {

using namespace engine::nrbf;

int Report(const Error& error) {
  std::fprintf(stderr, "oakrill_nrbf: %s\n", error.ToString().c_str());
  return 1;
}

int Usage() {
  std::fprintf(stderr, "usage: oakrill_nrbf new FILE [--force] | check FILE | dump FILE | seeds DIR\n");
  return 2;
}

int WriteSeeds(const std::string& folder) {
  for (const nrbftool::SampleGraph& sample : nrbftool::SampleGraphs()) {
    Result<std::vector<std::uint8_t>> bytes =
        WriteGraph(sample.graph, SaveSchema(), WriteOptions{std::string(kSaveLibraryName)});
    if (!bytes) return Report(bytes.GetError());
    if (std::optional<Error> error = WriteFileAtomic(folder + "/" + sample.name + ".nrbf", bytes.Get()))
      return Report(*error);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1];
  std::string path = argv[2];
  if (command == "new" && (argc == 3 || (argc == 4 && std::string(argv[3]) == "--force"))) {
    if (std::optional<Error> error = SaveNew(path, argc == 4)) return Report(*error);
    return 0;
  }
  if (argc != 3) return Usage();
  if (command == "check") {
    if (std::optional<Error> error = SaveCheck(path)) return Report(*error);
    std::printf("%s: ok\n", path.c_str());
    return 0;
  }
  if (command == "dump") {
    Result<std::string> text = SaveDump(path);
    if (!text) return Report(text.GetError());
    std::fwrite(text.Get().data(), 1, text.Get().size(), stdout);
    return 0;
  }
  if (command == "seeds") return WriteSeeds(path);
  return Usage();
}
