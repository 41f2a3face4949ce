// The pop quiz (level 0 of the classroom) played headless in whole runs of "Gameplay", through the
// autoplay driver with taps on the Answer button and the answer buttons, as a person would: the shipped
// scripts to the mission-complete and mission-failed panels, a miss among right answers, and the time
// limit running out.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

#include "app/Autoplay.h"
#include "app/GameRun.h"
#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RichText.h"
#include "game/minigames/Quiz.h"

namespace {

constexpr const char* kQuiz = "Activities/Pop Quiz/QuizCanvas/";

class QuizScenario : public ::testing::Test {
 protected:
  QuizScenario() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_root = std::filesystem::temp_directory_path() /
             ("oak-quiz-" + std::string(test->name()) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    engine::Log::SetEchoToStderr(false);
  }
  ~QuizScenario() override {
    m_run.reset();
    std::filesystem::remove_all(m_root);
    engine::Log::SetEchoToStderr(true);
  }

  /// Starts a run of "Gameplay" from a new, empty data folder (level 0 stored, nothing unlocked) played by
  /// the script file `script`.
  bool Start(const std::string& script) {
    oak::RunOptions o;
    o.headless = true;
    o.seed = 3;
    o.contentDir = OAK_CONTENT_DIR;
    o.dataDir = (m_root / ("data" + std::to_string(m_runs++))).string();
    o.scene = "Gameplay";
    o.autoplay = script;
    m_run = std::make_unique<oak::GameRun>(o);
    return m_run->Start();
  }
  std::string Shipped(const char* name) const { return std::string(OAK_CONTENT_DIR) + "/autoplay/" + name; }
  std::string Written(const std::string& script) const {
    const auto path = m_root / "script.json";
    std::ofstream(path) << script;
    return path.string();
  }

  /// Plays the script to its end, calling `watch` after every frame with the game time.
  void Play(const std::function<void(double)>& watch = {}) {
    while (m_run->Step())
      if (watch) watch(engine::Runtime::Current().Clock().time);
    ASSERT_TRUE(m_run->Driver()->EndRequested()) << m_run->Driver()->Failure();
  }

  static bool Shown(const std::string& path) {
    engine::GameObject* go = oak::AutoplayDriver::FindByPath(path);
    return go && go->ActiveInHierarchy();
  }
  static std::string Label(const std::string& path) {
    engine::GameObject* go = oak::AutoplayDriver::FindByPath(path);
    return go ? go->GetComponent<engine::RichText>()->text : "<none>";
  }
  std::vector<std::string> Problems() const {
    std::vector<std::string> out;
    for (const engine::LogLine& line : log.Lines())
      if (line.level != engine::LogLevel::Info) out.push_back(line.text);
    return out;
  }

  engine::LogCapture log;
  std::filesystem::path m_root;
  int m_runs = 0;
  std::unique_ptr<oak::GameRun> m_run;
};

// Each shipped script plays to its panel; the level ends 2 s (within a frame) after the deciding answer
// went up on the board, and only once.
TEST_F(QuizScenario, TheShippedScriptsWinAndLoseTheQuizByTaps) {
  struct Case {
    const char* script;
    const char* end;
    const char* panel;
    const char* misses;
    int unlocked;
  };
  const Case cases[] = {
      {"quiz-pass.json", "Pop Quiz Activity Completed", "Canvas/MissionComplete", "0", 1},
      {"quiz-fail.json", "Pop Quiz Activity Failed", "Canvas/MissionFailed", "3", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    log.Clear();
    ASSERT_TRUE(Start(Shipped(c.script)));
    std::string board = "?";
    double lastAnswerAt = -1, endAt = -1;
    Play([&](double now) {
      const std::string shown = Label(std::string(kQuiz) + "Board/AnswerOnBoard");
      if (shown != board && shown != "?") lastAnswerAt = now;
      board = shown;
      if (endAt < 0 && log.Contains(c.end)) endAt = now;
    });
    ASSERT_GE(endAt, 0);
    EXPECT_NEAR(endAt - lastAnswerAt, 2.0, 1.0 / 60 + 1e-6);
    EXPECT_EQ(log.Count(c.end), 1);
    EXPECT_TRUE(Shown(c.panel));
    EXPECT_FALSE(Shown(std::string(kQuiz) + "HandButton"));
    EXPECT_FALSE(Shown(std::string(kQuiz) + "ClockFrame"));  // the level's end stops the clock
    EXPECT_EQ(Label(std::string(kQuiz) + "Board/Misses"), c.misses);
    EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), c.unlocked);
    EXPECT_FALSE(log.Contains("Time has run out!"));
    EXPECT_EQ(Problems(), std::vector<std::string>{});
  }
}

TEST_F(QuizScenario, AMissAmongRightAnswersStillPassesAtTheFifthAnswer) {
  std::string steps;
  const std::string answers = "CWCCC";
  for (std::size_t i = 0; i < answers.size(); ++i)
    steps += R"({"after": )" + std::string(i ? "3.3" : "2.5") + R"(, "do": "tap", "path": ")" + kQuiz +
             R"(HandButton"}, {"after": 0.4, "do": "tap", "path": ")" + kQuiz + "AnswerPanel/" +
             (answers[i] == 'C' ? "Correct" : "Wrong") + R"("}, )";
  ASSERT_TRUE(Start(Written(R"({"steps": [{"when": "Pop Quiz Activity Start", "timeout": 5}, )" + steps +
                            R"({"when": "Pop Quiz Activity Completed", "timeout": 3}, {"after": 0.5, "do": "end"}]})")));
  Play();
  const Quiz* quiz = engine::FindObjectOfType<Quiz>();
  ASSERT_NE(quiz, nullptr);
  EXPECT_EQ(quiz->CurrentIndex, 4);  // passed on the fifth question, by the fifth answer
  EXPECT_EQ(Label(std::string(kQuiz) + "Board/Misses"), "1");
  EXPECT_EQ(Label(std::string(kQuiz) + "Board/Question"), "6 × 7 = ?");
  EXPECT_EQ(Label(std::string(kQuiz) + "Board/AnswerOnBoard"), "42");
  EXPECT_TRUE(Shown("Canvas/MissionComplete"));
  EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), 1);
  EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(QuizScenario, TheTimeLimitRunningOutFailsTheLevelOnce) {
  ASSERT_TRUE(Start(Shipped("quiz-timeout.json")));
  bool clockSeen = false;
  Play([&](double) { clockSeen = clockSeen || Label(std::string(kQuiz) + "ClockFrame/Clock") == "00:30"; });
  EXPECT_TRUE(clockSeen);
  EXPECT_EQ(log.Count("Time has run out!"), 1);
  EXPECT_EQ(log.Count("Pop Quiz Activity Failed"), 1);
  EXPECT_FALSE(log.Contains("Pop Quiz Activity Completed"));
  EXPECT_TRUE(Shown("Canvas/MissionFailed"));
  EXPECT_FALSE(Shown(std::string(kQuiz) + "ClockFrame"));
  EXPECT_FALSE(Shown(std::string(kQuiz) + "HandButton"));
  EXPECT_FALSE(Shown(std::string(kQuiz) + "AnswerPanel"));
  EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), 0);
  EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// A pass already on its way when the minute runs out does not land after the failure: the clock starts
// 1 s after the level and runs out 61 s after it; the fifth answer goes up at 59.5 s.
TEST_F(QuizScenario, TimeRunningOutDuringThePassWaitFailsInstead) {
  std::string steps;
  for (int i = 0; i < 5; ++i)
    steps += R"({"after": )" + std::string(i == 0 ? "2.5" : i == 4 ? "45.1" : "3.3") +
             R"(, "do": "tap", "path": ")" + kQuiz + R"(HandButton"}, {"after": 0.4, "do": "tap", "path": ")" + kQuiz +
             R"(AnswerPanel/Correct"}, )";
  ASSERT_TRUE(Start(Written(R"({"steps": [{"when": "Pop Quiz Activity Start", "timeout": 5}, )" + steps +
                            R"({"when": "Time has run out!", "timeout": 3}, {"after": 4, "do": "end"}]})")));
  Play();
  EXPECT_EQ(log.Count("Pop Quiz Activity Failed"), 1);
  EXPECT_FALSE(log.Contains("Pop Quiz Activity Completed"));
  EXPECT_TRUE(Shown("Canvas/MissionFailed"));
  EXPECT_FALSE(Shown("Canvas/MissionComplete"));
  EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), 0);
}

}  // namespace
