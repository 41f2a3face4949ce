#pragma once
// Test fixture pieces: a throw-away content folder with files written by the test, and a Runtime with the
// engine's subsystems, so that scene and template loading can be tested on small, exact files.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"

namespace oaktest {

class TempContent {
 public:
  TempContent();
  ~TempContent();
  /// Writes `text` to <root>/<relative>, making folders.
  void Write(const std::string& relative, const std::string& text) const;
  const std::filesystem::path& Root() const { return m_root; }

 private:
  std::filesystem::path m_root;
  std::string m_previousRoot;
};

/// A Runtime with input, assets and the scene manager, and the core types and template kind registered.
std::unique_ptr<engine::Runtime> MakeRuntime();

}  // namespace oaktest
