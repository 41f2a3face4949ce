// The character shop played headless in the shipped game, from the boot scene, as a person would: cash
// won in a level, Brisca bought in the shop, her outfit chosen, and level 0 played with her as the player;
// the choice and the save file kept for the next run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameRun.h"
#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/fx/Material.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/nrbf/SaveFile.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RichText.h"

namespace fs = std::filesystem;

namespace {

class ShopScenario : public ::testing::Test {
 protected:
  ShopScenario() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_root = fs::temp_directory_path() / ("oak-shop-" + std::string(test->name()) + "-" + std::to_string(getpid()));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "data");
    engine::Log::SetEchoToStderr(false);
  }
  ~ShopScenario() override {
    m_run.reset();
    fs::remove_all(m_root);
    engine::Log::SetEchoToStderr(true);
  }

  /// Plays `script` (a shipped script's name, or the script's JSON text) from `scene` to its end, on the
  /// data folder of the test; false if the script failed.
  bool Play(const std::string& script, const std::string& scene = "Boot") {
    m_run.reset();
    oak::RunOptions o;
    o.headless = true;
    o.contentDir = OAK_CONTENT_DIR;
    o.dataDir = (m_root / "data").string();
    o.scene = scene;
    o.autoplay = std::string(OAK_CONTENT_DIR) + "/autoplay/" + script;
    if (script.front() == '{') {
      o.autoplay = (m_root / "script.json").string();
      std::ofstream(o.autoplay) << script;
    }
    m_run = std::make_unique<oak::GameRun>(o);
    const int code = m_run->Run();
    if (code != 0 && m_run->Driver()) ADD_FAILURE() << m_run->Driver()->Failure();
    return code == 0;
  }
  static int Stored(const char* key) { return engine::Prefs::GetInt(key); }
  static bool Shown(const char* path) {
    engine::GameObject* go = oak::AutoplayDriver::FindByPath(path);
    return go && go->ActiveInHierarchy();
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const engine::LogLine& line : log.Lines())
      if (line.level == engine::LogLevel::Error) out.push_back(line.text);
    return out;
  }
  std::vector<char> Bytes(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }
  /// The materials the player's body is drawn with.
  static std::vector<const engine::Material*> PlayerMaterials() {
    std::vector<const engine::Material*> out;
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    engine::Transform* model = player ? player->GetTransform()->Find("Model") : nullptr;
    if (!model) return out;
    for (auto* renderer : model->GetGameObject()->GetComponentsInChildren<engine::MeshRenderer>())
      for (const auto& material : renderer->sharedMaterials) out.push_back(material.Get());
    return out;
  }
  static const engine::Material* Material(const std::string& name) {
    return engine::Assets::Current().Get<engine::Material>("characters/" + name).get();
  }

  engine::LogCapture log;
  fs::path m_root;
  std::unique_ptr<oak::GameRun> m_run;
};

constexpr const char* kToTheShop = R"({"steps": [
  {"at": 8.6, "do": "tap", "path": "Canvas/Character"},
  {"after": 1.5, "do": "hold", "x": 885, "y": 390}, {"after": 0.1, "do": "release"},
  {"after": 0.4, "do": "tap", "path": "Canvas/BuyPanel/Buy"},
  {"after": 0.5, "do": "end"}]})";

// The first run creates the save file with the default content (what `oakrill save new` writes); the
// quiz's reward goes into the wallet; $100 does not buy Brisca.
TEST_F(ShopScenario, ALevelsRewardFillsTheWalletAndTooLittleCashBuysNothing) {
  ASSERT_TRUE(Play("quiz-pass.json", "Gameplay"));
  EXPECT_EQ(Stored("Cash"), 100);
  EXPECT_FALSE(fs::exists(m_root / "data" / "Oakrill.Data")) << "only the boot scene owns the save file";

  log.Clear();
  ASSERT_TRUE(Play(kToTheShop));
  EXPECT_EQ(log.Count("Default"), 1);
  ASSERT_FALSE(engine::nrbf::SaveNew((m_root / "default.data").string(), false));
  EXPECT_EQ(Bytes(m_root / "data" / "Oakrill.Data"), Bytes(m_root / "default.data"));
  EXPECT_EQ(log.Count("Brisca: not enough cash for $300"), 1);
  EXPECT_TRUE(Shown("Canvas/NotEnoughCash"));
  EXPECT_EQ(Stored("Cash"), 100);
  EXPECT_FALSE(engine::Prefs::HasKey("Brisca"));
  EXPECT_FALSE(engine::Prefs::HasKey("Character"));
  EXPECT_TRUE(Shown("Canvas/BriscaLock"));
  EXPECT_EQ(oak::AutoplayDriver::FindByPath("Canvas/Wallet/Cash")->GetComponent<engine::RichText>()->text, "$100");
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(ShopScenario, BriscaBoughtInTheShopPlaysLevelZeroInHerChosenOutfitAndStaysChosen) {
  std::ofstream(m_root / "data" / "prefs.json") << R"({"Cash": 350})";
  ASSERT_TRUE(Play("shop-buy.json"));
  EXPECT_EQ(Stored("Cash"), 50);
  EXPECT_EQ(Stored("Brisca"), 1);
  EXPECT_EQ(Stored("Character"), 1);
  EXPECT_EQ(Stored("BriscaOutfit"), 2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Gameplay");
  // The player is Brisca's body in her third outfit, with nothing of the boy left on it.
  const std::vector<const engine::Material*> drawn = PlayerMaterials();
  ASSERT_FALSE(drawn.empty());
  for (const char* worn : {"BriscaSkin", "BriscaHair", "GirlBottom", "KeeperBottom", "GirlShoes"})
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), Material(worn)), drawn.end()) << worn;
  for (const char* gone : {"BoySkin", "BoyHair", "BoyTop", "BoyBottom", "BoyShoes", "BriscaTop"})
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), Material(gone)), drawn.end()) << gone;
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
  const std::vector<char> saved = Bytes(m_root / "data" / "Oakrill.Data");

  // The next run reads the save file as it is and opens the shop as the player left it.
  log.Clear();
  ASSERT_TRUE(Play(R"({"steps": [{"at": 8.6, "do": "tap", "path": "Canvas/Character"}, {"after": 1.5, "do": "end"}]})"));
  EXPECT_EQ(log.Count("Load From file"), 1);
  EXPECT_EQ(Bytes(m_root / "data" / "Oakrill.Data"), saved);
  EXPECT_FALSE(Shown("Canvas/BriscaLock"));
  EXPECT_FALSE(Shown("Canvas/BriscaPrice"));
  EXPECT_TRUE(Shown("Canvas/Badges/BriscaPlaying"));
  EXPECT_FALSE(Shown("Canvas/Badges/TaviPlaying"));
  EXPECT_TRUE(Shown("Brisca/Grape"));
  EXPECT_FALSE(Shown("Brisca/TealHoodie"));
  EXPECT_TRUE(Shown("Tavi/RedTee"));
  EXPECT_EQ(oak::AutoplayDriver::FindByPath("Canvas/Wallet/Cash")->GetComponent<engine::RichText>()->text, "$50");
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

}  // namespace
