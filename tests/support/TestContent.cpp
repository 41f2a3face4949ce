/*
 * Gives each test its own content folder and swaps the global content root to it until the object
 * is destroyed. Nested objects must therefore end in reverse order, so that each restores the root
 * it found.
 */
#include "tests/support/TestContent.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"

namespace oaktest {

TempContent::TempContent() {
  static std::atomic<int> counter{0};
  m_root = std::filesystem::temp_directory_path() /
           ("oak-content-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // A process id can be reused, so a folder left by an earlier run may have this name.
  std::filesystem::remove_all(m_root);
  std::filesystem::create_directories(m_root / "scenes");
  std::filesystem::create_directories(m_root / "templates");
  m_previousRoot = engine::Content::Root();
  engine::Content::SetRoot(m_root.string());
}

TempContent::~TempContent() {
  engine::Content::SetRoot(m_previousRoot);
  // With an error code, a failed removal does not throw out of the destructor, which would
  // terminate the test program.
  std::error_code ec;
  std::filesystem::remove_all(m_root, ec);
}

void TempContent::Write(const std::string& relative, const std::string& text) const {
  const auto path = m_root / relative;
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the file can be read once Write
  // returns.
  std::ofstream(path) << text;
}

std::unique_ptr<engine::Runtime> MakeRuntime() {
  engine::reflect::RegisterCoreTypes(engine::reflect::Registry::Global());
  engine::Template::RegisterKind();
  engine::Input::Reset();
  auto rt = std::make_unique<engine::Runtime>();
  rt->AddSubsystem(std::make_unique<engine::InputSystem>());
  rt->AddSubsystem(std::make_unique<engine::Assets>());
  rt->AddSubsystem(std::make_unique<engine::SceneManager>());
  return rt;
}

}  // namespace oaktest
