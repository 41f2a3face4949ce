#pragma once
// The save and wallet tests' fixture: a fresh Runtime per run with every type registered, a data folder of
// its own (so the save file starts missing), stored preferences in memory, and a log capture. NewRun
// stands for quitting the game and starting it again: the data folder stays, the objects go.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Modules.h"
#include "engine/app/Application.h"
#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/nrbf/SaveFile.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RichText.h"
#include "game/frame/save/DataManager.h"
#include "game/frame/save/SaveManager.h"
#include "tests/support/Probe.h"
#include "tests/support/TestContent.h"

namespace savetest {

using Bytes = std::vector<std::uint8_t>;

class SaveTest : public ::testing::Test {
 protected:
  SaveTest() {
    engine::Log::SetEchoToStderr(false);
    oak::RegisterAllTypes(engine::reflect::Registry::Global());
    oaktest::RegisterProbeTypes();
    engine::Application::SetDataFolder(content.Root() / "data");
    engine::Prefs::OpenInMemory();
    NewRun();
  }
  ~SaveTest() override {
    rt.reset();
    engine::Prefs::Close();
    engine::Application::SetDataFolder({});
    engine::Log::SetEchoToStderr(true);
  }

  void NewRun() {
    rt.reset();
    engine::Input::Reset();
    rt = std::make_unique<engine::Runtime>();
    oak::InstallSubsystems(*rt);
    log.Clear();
  }
  /// A new object with a DataManager, created as a scene's would be, and one frame.
  DataManager* StartDataManager(const std::string& name = "Data") {
    auto* manager = engine::GameObject::Create(name)->AddComponent<DataManager>();
    rt->Frame(0.02);
    return manager;
  }
  engine::RichText* Label(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<engine::RichText>();
  }
  engine::Scene* Load(const std::string& name) {
    return engine::SceneManager::Current().LoadNow(name, engine::LoadSceneMode::Single);
  }

  std::filesystem::path Folder() const { return content.Root() / "data"; }
  std::string SavePath() const { return (Folder() / "Oakrill.Data").string(); }
  Bytes FileBytes(const std::filesystem::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFile(const std::filesystem::path& path, const Bytes& bytes) const {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
  }
  /// The save file's coins as another reader of the file sees them.
  int CoinsOnDisk() const {
    engine::nrbf::Result<GameData> data = engine::nrbf::ReadSaveFile(SavePath());
    EXPECT_TRUE(data.Ok()) << (data.Ok() ? "" : data.GetError().ToString());
    return data.Ok() && data.Get().m_PlayerData ? data.Get().m_PlayerData->PlayerCoins : -999999;
  }
  /// The canonical text of the save file, one line per field.
  std::vector<std::string> DumpLines() const {
    engine::nrbf::Result<std::string> dump = engine::nrbf::SaveDump(SavePath());
    EXPECT_TRUE(dump.Ok()) << (dump.Ok() ? "" : dump.GetError().ToString());
    std::vector<std::string> lines;
    if (!dump.Ok()) return lines;
    std::string line;
    for (char c : dump.Get())
      if (c == '\n')
        lines.push_back(std::exchange(line, {}));
      else
        line += c;
    return lines;
  }
  /// Names in the data folder, sorted.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> Lines(engine::LogLevel level) const {
    std::vector<std::string> out;
    for (const engine::LogLine& line : log.Lines())
      if (line.level == level) out.push_back(line.text);
    return out;
  }

  oaktest::TempContent content;
  engine::LogCapture log;
  std::unique_ptr<engine::Runtime> rt;
};

}  // namespace savetest
