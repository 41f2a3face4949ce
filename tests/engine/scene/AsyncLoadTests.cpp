// Asynchronous loads: progress to 0.9 over several frames while the game goes on, activation in one
// frame, objects starting after it; activation held back stays at 0.9.

#include <gtest/gtest.h>

#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/Probe.h"
#include "tests/support/TestContent.h"

namespace {

// Steps a runtime by hand, one Frame at a time, to watch what an asynchronous load reports and
// when its objects come alive. The main scene has forty generated objects, each carrying a Starter
// that appends its callbacks to the fixture's vector, so the tests read callback order and counts
// from that list. SetUp must point the static at the vector before a scene with Starters
// activates, because Awake and Start dereference it unchecked.
class Starter : public engine::Behaviour {
 public:
  static inline std::vector<std::string>* events = nullptr;
  void Awake() override { events->push_back("Awake " + GetName()); }
  void Start() override { events->push_back("Start " + GetName()); }
};

class AsyncLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    oaktest::RegisterProbeTypes();
    engine::reflect::Registry::Global().Component<Starter>("oaktest::Starter");
    Starter::events = &events;
    rt = oaktest::MakeRuntime();
    std::string objects;
    for (int i = 0; i < 40; ++i)
      objects += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) + R"(", "components": [{"type": "oaktest::Starter"}]})";
    content.Write("scenes/Big.json", R"({"objects": [)" + objects + "]}");
    content.Write("scenes/Small.json", R"({"objects": [{"name": "S"}]})");
  }
  std::vector<std::string> events;
  oaktest::TempContent content;
  // Declared last, so it is destroyed first, before the content folder and the events list.
  std::unique_ptr<engine::Runtime> rt;
};

TEST_F(AsyncLoad, ProgressRisesToNineTenthsThenActivates) {
  engine::SceneManager::Current().LoadNow("Small", engine::LoadSceneMode::Single);
  auto op = engine::SceneManager::LoadSceneAsync("Big");
  std::vector<float> seen;
  int frames = 0;
  // The cap turns a load that never finishes into a failed assertion below instead of a hang.
  while (!op->IsDone() && frames < 100) {
    // Sampled before the frame and only while the load is unfinished, so the final 1.0 never
    // enters the list.
    seen.push_back(op->Progress());
    EXPECT_NE(engine::GameObject::Find("S"), nullptr) << "the old scene runs while the new one builds";
    rt->Frame(1.0 / 60);
    ++frames;
  }
  ASSERT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Failed());
  EXPECT_EQ(op->Progress(), 1.0f);
  EXPECT_GE(seen.size(), 5u);  // at least four building frames
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_LE(seen.back(), 0.9f);
  EXPECT_EQ(engine::GameObject::Find("S"), nullptr);

  // Awake/OnEnable at activation; Start in the next frame, after every Awake.
  ASSERT_EQ(events.size(), 40u);
  EXPECT_EQ(events.front(), "Awake O0");
  rt->Frame(1.0 / 60);
  ASSERT_EQ(events.size(), 80u);
  // Entries 0 to 39 are the Awakes, so index 40 is the first Start.
  EXPECT_EQ(events[40], "Start O0");
}

TEST_F(AsyncLoad, HeldActivationWaitsAtNineTenths) {
  auto op = engine::SceneManager::LoadSceneAsync("Big");
  op->SetAllowSceneActivation(false);
  for (int i = 0; i < 20; ++i) rt->Frame(1.0 / 60);
  EXPECT_FALSE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  // Even with building finished, no Awake has run.
  EXPECT_TRUE(events.empty());
  op->SetAllowSceneActivation(true);
  rt->Frame(1.0 / 60);
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(events.size(), 40u);
}

TEST_F(AsyncLoad, AFailedLoadCompletesAsFailed) {
  // No type is registered as Nope, so the load fails while reading the scene.
  content.Write("scenes/Broken.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
  auto op = engine::SceneManager::LoadSceneAsync("Broken");
  bool completed = false;
  op->OnCompleted([&] { completed = true; });
  for (int i = 0; i < 10 && !op->IsDone(); ++i) rt->Frame(1.0 / 60);
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Failed());
  EXPECT_TRUE(completed);
  EXPECT_TRUE(rt->LoadedScenes().empty());
}

}  // namespace
