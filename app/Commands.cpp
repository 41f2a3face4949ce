/*
 * Runs the command-line jobs that need no game loop: checking content, listing preferences, and
 * creating, checking or dumping save files. Each function sets up just what its job needs, prints
 * the result and returns the process exit code, 0 for success and 1 for a failure.
 */
#include "app/Commands.h"

#include <cstdio>
#include <iostream>

#include "app/Modules.h"
#include "engine/app/Application.h"
#include "engine/app/Prefs.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nrbf/SaveFile.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/ContentChecker.h"
#include "engine/scene/Content.h"

namespace oak {

int CheckContentCommand(const std::string& contentDir) {
  // The root is set before anything loads; an empty argument leaves the current one in place.
  if (!contentDir.empty()) engine::Content::SetRoot(contentDir);
  RegisterAllTypes(engine::reflect::Registry::Global());
  engine::Runtime runtime;
  // Types and subsystems are set up as for a game run, so content is checked against the same
  // registrations.
  InstallSubsystems(runtime);
  const auto errors = engine::CheckAllContent();
  for (const auto& e : errors) std::cout << e.Format() << "\n";
  if (errors.empty()) {
    std::cout << "content in " << engine::Content::Root() << ": no errors\n";
    return 0;
  }
  std::cout << errors.size() << (errors.size() == 1 ? " error" : " errors") << " in " << engine::Content::Root() << "\n";
  return 1;
}

int PrintPrefsCommand(const std::string& dataDir) {
  if (!dataDir.empty()) engine::Application::SetDataFolder(dataDir);
  engine::Prefs::OpenInDataFolder();
  std::cout << engine::Prefs::Listing();
  engine::Prefs::Close();
  return 0;
}

int SaveCommand(const std::string& action, const std::string& file, bool overwrite) {
  if (action == "new") {
    if (auto error = engine::nrbf::SaveNew(file, overwrite)) {
      std::cerr << error->ToString() << "\n";
      return 1;
    }
    return 0;
  }
  if (action == "check") {
    if (auto error = engine::nrbf::SaveCheck(file)) {
      std::cout << error->ToString() << "\n";
      return 1;
    }
    std::cout << file << ": a valid save file\n";
    return 0;
  }
  // Any action other than "new" and "check" is treated as a dump. Its errors go to stderr, so
  // stdout carries only the dump.
  auto dump = engine::nrbf::SaveDump(file);
  if (!dump.Ok()) {
    std::cerr << dump.GetError().ToString() << "\n";
    return 1;
  }
  std::cout << dump.Get();
  return 0;
}

}  // namespace oak
