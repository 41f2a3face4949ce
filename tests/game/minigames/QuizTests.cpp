// The quiz's rules, played on a small level from data by calling the operations the scene's buttons
// call, with a stepped clock: what the board, the hand and the counters show after each answer, when the
// next question goes up, and when and how the activity ends.

#include "tests/game/minigames/MinigameTestSupport.h"

#include "game/frame/ActivityManager.h"
#include "game/minigames/Quiz.h"

using namespace gametest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr double kDt = 0.1;

class QuizLevel : public MinigameTest {
 protected:
  /// Loads the level with `questions` questions (with or without the gameplay interface) and starts it.
  void StartLevel(int questions, bool withInterface = true) {
    engine::Prefs::SetInt("Activity", 0);
    engine::Prefs::SetInt("UnlockLevel", 0);
    const std::string probe = R"({ "id": "log", "name": "Log", "components": [ { "type": "oaktest::Probe" } ] })";
    content.Write("scenes/Level.json", "{ \"objects\": [" +
                                           (withInterface ? MiniInterface() : probe) + "," +
                                           QuizEnvironment(questions) + "] }");
    ASSERT_NE(Load("Level"), nullptr) << ::testing::PrintToString(log.Texts());
    rt->Frame(kDt);
    Tavik::ActivityManager::Instance()->Init();
    quiz = engine::FindObjectOfType<Quiz>();
    ASSERT_NE(quiz, nullptr);
    quiz->satrtQuiz();
  }

  /// What the player does for one answer: the hand button opens the panel (and hides itself), then one
  /// of the two answer buttons.
  void Answer(char which) {
    engine::GameObject* hand = engine::GameObject::Find("HandButton");
    ASSERT_NE(hand, nullptr) << "the hand button is hidden";
    hand->SetActive(false);
    quiz->showPanel();
    ASSERT_NE(engine::GameObject::Find("Panel"), nullptr);
    EXPECT_EQ(quiz->Correct->text, std::to_string(10 + quiz->CurrentIndex));
    EXPECT_EQ(quiz->Wrong->text, std::to_string(20 + quiz->CurrentIndex));
    if (which == 'C')
      quiz->CorrectButton();
    else
      quiz->WrongAnswer();
  }

  void Seconds(double seconds) { Frames(static_cast<int>(seconds / kDt + 0.5), kDt); }

  /// Gives `answers` in turn, each as soon as the next question is up; the last one is the deciding
  /// answer. Returns the question counter after each.
  std::vector<std::string> Play(const std::string& answers) {
    std::vector<std::string> done;
    for (std::size_t i = 0; i < answers.size(); ++i) {
      Answer(answers[i]);
      done.push_back(Label("Done"));
      if (i + 1 < answers.size()) Seconds(3);
    }
    return done;
  }

  /// The activity's ends reported so far, as the probe saw them.
  static std::vector<std::string> Ends() { return ProbeCalls(); }

  Quiz* quiz = nullptr;
};

TEST_F(QuizLevel, TheFirstQuestionGoesUpOnTheBoardAndTheGirlsHand) {
  StartLevel(7);
  EXPECT_EQ(Label("Question"), "q0");
  EXPECT_EQ(Label("Hand"), "10");
  EXPECT_EQ(Label("OnBoard"), "?");
  EXPECT_EQ(engine::GameObject::Find("Panel"), nullptr);
}

TEST_F(QuizLevel, AnAnswerIsWrittenWithDustAndTheNextQuestionFollowsThreeSecondsLater) {
  StartLevel(7);
  engine::ParticleEffect* dust = quiz->DustParticles.Get();
  for (char which : {'C', 'W'}) {
    SCOPED_TRACE(which);
    const int asked = quiz->CurrentIndex;
    Answer(which);
    EXPECT_EQ(Label("OnBoard"), std::to_string((which == 'C' ? 10 : 20) + asked));
    EXPECT_TRUE(dust->IsPlaying());
    EXPECT_EQ(engine::GameObject::Find("Panel"), nullptr);

    Seconds(2.9);
    EXPECT_FALSE(dust->IsPlaying());  // the first puff is over
    EXPECT_EQ(Label("OnBoard"), std::to_string((which == 'C' ? 10 : 20) + asked));
    EXPECT_EQ(Label("Question"), "q" + std::to_string(asked));
    EXPECT_EQ(engine::GameObject::Find("HandButton"), nullptr);

    Seconds(0.1);
    EXPECT_EQ(Label("OnBoard"), "?");
    EXPECT_EQ(Label("Question"), "q" + std::to_string(asked + 1));
    EXPECT_EQ(Label("Hand"), std::to_string(10 + asked + 1));
    EXPECT_NE(engine::GameObject::Find("HandButton"), nullptr);
    EXPECT_TRUE(dust->IsPlaying());  // a second puff
    Seconds(1);
  }
  EXPECT_THAT(Ends(), IsEmpty());
}

// The activity ends 2 s after the deciding answer, once.
TEST_F(QuizLevel, TheFirstCorrectAnswerFromTheFifthQuestionPassesAndTheThirdMissFails) {
  struct Case {
    std::string answers;
    const char* end;
    std::vector<std::string> done;  ///< the question counter after each answer (next index + 1)
    std::string misses;
  };
  const Case cases[] = {
      {"CCCCC", "Say complete", {"2", "3", "4", "5", "5"}, "0"},
      {"CWCCC", "Say complete", {"2", "2", "4", "5", "5"}, "1"},  // a miss moves on without counting
      {"CCCCWWC", "Say complete", {"2", "3", "4", "5", "5", "5", "5"}, "2"},  // the seventh question passes
      {"WWW", "Say failed", {"1", "1", "1"}, "3"},
      {"CWCWW", "Say failed", {"2", "2", "4", "4", "4"}, "3"},
      {"CCCCWWW", "Say failed", {"2", "3", "4", "5", "5", "5", "5"}, "3"},  // the third miss reads no question
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    StartLevel(7);
    EXPECT_EQ(Play(c.answers), c.done);
    EXPECT_EQ(Label("Misses"), c.misses);
    Seconds(1.9);
    EXPECT_THAT(Ends(), IsEmpty());
    Seconds(0.1);
    EXPECT_THAT(Ends(), ElementsAre(c.end));
    Seconds(10);
    EXPECT_THAT(Ends(), ElementsAre(c.end));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error) + log.CountLevel(engine::LogLevel::Warning), 0);
  }
}

TEST_F(QuizLevel, APassCompletesTheActivityAndThenUnlocksTheNextLevel) {
  // Without the interface the mission panel does not unlock on its own, so the quiz's own unlock shows.
  StartLevel(7, /*withInterface=*/false);
  Play("CCCCC");
  Seconds(1.9);
  EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), 0);
  log.Clear();
  Seconds(0.1);
  EXPECT_THAT(InfoLines(), ElementsAre("Pop Quiz Activity Completed", "Pop Quiz Skip"));
  EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), 1);
}

TEST_F(QuizLevel, WithTheInterfaceAPassShowsTheCompletePanelAndAFailTheFailedPanel) {
  for (const char* answers : {"CCCCC", "WWW"}) {
    SCOPED_TRACE(answers);
    StartLevel(7);
    Play(answers);
    Seconds(2);
    const bool passed = answers[0] == 'C';
    EXPECT_EQ(engine::GameObject::Find("Complete") != nullptr, passed);
    EXPECT_EQ(engine::GameObject::Find("Failed") != nullptr, !passed);
    EXPECT_EQ(engine::Prefs::GetInt("UnlockLevel"), passed ? 1 : 0);
  }
}

// Answers that move the index past the list's end end the quiz there instead of reading past it.
TEST_F(QuizLevel, AListThatRunsOutEndsTheQuizAtItsEnd) {
  struct Case {
    int questions;
    std::string answers;
    const char* end;
    const char* warning;
  };
  const Case cases[] = {
      {5, "CCCCW", "Say failed", "Quiz 'Quiz': no question left after a wrong answer; the activity fails"},
      {6, "CCCCWC", "Say complete", nullptr},  // the sixth and last question passes
      {6, "CCCCWW", "Say failed", "Quiz 'Quiz': no question left after a wrong answer; the activity fails"},
      {3, "CCC", "Say complete", "Quiz 'Quiz': no question left after a correct answer; the activity passes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers + " of " + std::to_string(c.questions));
    StartLevel(c.questions);
    Play(c.answers);
    Seconds(1.9);
    EXPECT_THAT(Ends(), IsEmpty());
    Seconds(0.1);
    EXPECT_THAT(Ends(), ElementsAre(c.end));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), c.warning ? 1 : 0);
    if (c.warning) {
      EXPECT_TRUE(log.Contains(c.warning));
    }
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    log.Clear();
  }
}

TEST_F(QuizLevel, AnEmptyListIsReportedAndNothingOpens) {
  StartLevel(0);
  EXPECT_TRUE(log.Contains("Quiz 'Quiz': no question at index 0 (the list has 0)"));
  quiz->showPanel();
  quiz->CorrectButton();
  quiz->WrongAnswer();
  EXPECT_EQ(engine::GameObject::Find("Panel"), nullptr);
  EXPECT_EQ(Label("OnBoard"), "?");
  EXPECT_EQ(quiz->missed, 0);
  Seconds(5);
  EXPECT_THAT(Ends(), IsEmpty());
}

TEST_F(QuizLevel, SwitchingTheQuizOffStopsAPendingEnd) {
  struct Case {
    const char* how;
    void (*off)(Quiz&);
  };
  const Case cases[] = {
      {"component disabled", [](Quiz& q) { q.SetEnabled(false); }},
      {"object deactivated", [](Quiz& q) { q.GetGameObject()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    StartLevel(7);
    Play("WWW");
    Seconds(1);
    c.off(*quiz);
    Seconds(5);
    EXPECT_THAT(Ends(), IsEmpty());
  }
}

}  // namespace
