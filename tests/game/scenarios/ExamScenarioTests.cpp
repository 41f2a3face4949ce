// The exam (level 6 of the classroom) played headless in whole game runs of "Gameplay" with a finger held
// and lifted as a player would: the shipped scripts win it (holding while the teacher looks away) and
// lose it (holding through her next look), two short visits add up to a win, and a player who does
// nothing neither wins nor is caught.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "game/minigames/SneakIn.h"
#include "tests/game/scenarios/GameplayRun.h"

namespace {

// Each test stores level 6, hands the run a script and steps it frame by frame. PlayToTheEnd
// samples the scene before each frame and folds it into a Watched record, because what matters,
// such as the detection box being on during a look, may be over by the last frame. The tests then
// check that record together with the meter, the log lines and the stored keys. A run has to be
// started before any helper is used, and direct reads of the exam's parts must wait until the
// classroom is in.
constexpr const char* kExam = "Activities/The Exam/";

// A file that cannot be opened gives an empty string, which Start takes as no script at all, so a
// missing script shows up later as an exam nobody plays.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ExamScenario : public scenario::GameplayRun {
 protected:
  ExamScenario() : GameplayRun("Gameplay") {}

  bool StartExam(const std::string& script) {
    return Start({{"Activity", 6}, {"UnlockLevel", 6}, {"TotalLevels", 10}}, script);
  }
  static engine::GameObject* Part(const std::string& path) { return At(kExam + path); }
  static bool Watching() { return Shown(std::string(kExam) + "ExamCanvas/Watching"); }
  // Meter, BoxOn and AtDesk use what Part finds without a null check, so they need the classroom
  // loaded. Watching goes through Shown, which answers false for an absent object.
  static float Meter() { return Part("ExamCanvas/Meter/Bar/Fill")->GetComponent<engine::Image>()->FillAmount(); }
  static bool BoxOn() { return Part("Pupil/DetectionBox")->GetComponent<engine::BoxCollider>()->IsEnabled(); }
  // Height is left out, so a pupil standing above or below the marker still measures 0 when x and
  // z agree.
  static float FlatDistance(engine::GameObject* a, engine::GameObject* b) {
    const engine::Vec3 d = a->GetTransform()->GetPosition() - b->GetTransform()->GetPosition();
    return std::sqrt(d.x * d.x + d.z * d.z);
  }
  static float AtDesk() { return FlatDistance(Part("Pupil"), Part("PlayerStart")); }

  /// What a run showed, frame by frame, until its script ended.
  struct Watched {
    bool boxOnWhileWatched = false;  ///< the detection box on while the teacher looked
    int looks = 0;                   ///< times the warning came on
    // The extremes start the wrong way round so that the first sampled x replaces both.
    float teacherLeft = 1e9f, teacherRight = -1e9f;
    float furthestFromDesk = 0;
  };
  Watched PlayToTheEnd(double seconds) {
    Watched w;
    bool wasWatching = false;
    // The condition is false on every frame, so stepping goes on until the script ends the run or
    // the seconds are used up.
    StepUntil(
        [&] {
          // The classroom arrives some frames into the run, and a test may start watching before
          // that.
          if (!Part("Pupil")) return false;
          const bool watching = Watching();
          // Counts the change from off to on, so a look lasting many frames is one look. A warning
          // already showing at the first sample counts too.
          if (watching && !wasWatching) ++w.looks;
          wasWatching = watching;
          w.boxOnWhileWatched = w.boxOnWhileWatched || (watching && BoxOn());
          const float x = Part("Teacher")->GetTransform()->GetPosition().x;
          w.teacherLeft = std::min(w.teacherLeft, x);
          w.teacherRight = std::max(w.teacherRight, x);
          w.furthestFromDesk = std::max(w.furthestFromDesk, AtDesk());
          return false;
        },
        seconds);
    return w;
  }
};

TEST_F(ExamScenario, TheShippedScriptsWinTheExamAndGetCaught) {
  struct Case {
    const char* script;
    const char* end;
    const char* panel;
    int unlocked;
    int cash;
    bool caught;
  };
  const Case cases[] = {
      {"exam-win.json", "The Exam Activity Completed", "Canvas/MissionComplete", 7, 100, false},
      {"exam-lose.json", "The Exam Activity Failed", "Canvas/MissionFailed", 6, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Both cases share one log. Without this, the first run's start line would end the second
    // run's wait at once.
    log.Clear();
    ASSERT_TRUE(StartExam(ReadFile(std::string(OAK_CONTENT_DIR) + "/autoplay/" + c.script)));
    ASSERT_TRUE(StepUntilLogged("The Exam Activity Start", 5));
    // The exam is played by holding: no control is on screen, and the gameplay player steps aside for
    // the pupil at the desk.
    ASSERT_TRUE(StepUntil([] { return !Shown("Player"); }, 2));
    for (const char* control : {"Stick", "Jump", "Attack", "Run", "TurnPad"})
      EXPECT_FALSE(Shown(std::string("Canvas/Controls/") + control)) << control;
    EXPECT_LT(AtDesk(), 0.05f);

    const Watched w = PlayToTheEnd(40);
    EXPECT_EQ(log.Count(c.end), 1);
    EXPECT_TRUE(Shown(c.panel));
    EXPECT_FALSE(log.Contains(c.caught ? "The Exam Activity Completed" : "The Exam Activity Failed"));
    // The box coming on under her eyes is what separates the two scripts, since both travel to the
    // other desk and fill the meter.
    EXPECT_EQ(w.boxOnWhileWatched, c.caught);
    EXPECT_GT(w.furthestFromDesk, 3.0f) << "went to Mia's desk";
    EXPECT_EQ(Meter(), 1.0f) << "copied everything either way";
    EXPECT_EQ(Stored("UnlockLevel"), c.unlocked);
    EXPECT_EQ(Stored("Cash"), c.cash);
    if (c.caught) {
      EXPECT_GT(AtDesk(), 3.0f) << "caught at Mia's desk";
      EXPECT_FALSE(BoxOn()) << "caught once";
    } else {
      EXPECT_LT(AtDesk(), 0.05f) << "back at the desk";
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
  }
}

TEST_F(ExamScenario, TwoShortVisitsFillTheMeterAndTheSecondReturnWins) {
  // Counted from the start line, the holds last from 8.5 to 11.5 s and from 13 to 17.5 s, between
  // the looks at 0 and 20 s.
  ASSERT_TRUE(StartExam(R"({"steps": [
      {"when": "The Exam Activity Start", "timeout": 5},
      {"after": 8.5, "do": "hold", "x": 640, "y": 360},
      {"after": 3, "do": "release"},
      {"after": 1.5, "do": "log", "text": "back at the desk"},
      {"do": "hold", "x": 640, "y": 360},
      {"after": 4.5, "do": "release"},
      {"when": "The Exam Activity Completed", "timeout": 6},
      {"after": 0.5, "do": "end"}]})"));
  ASSERT_TRUE(StepUntilLogged("back at the desk", 20));
  // Read between the visits: a part-filled meter here and a full one at the end show that progress
  // is kept while the pupil is back at the desk.
  const float firstVisit = Meter();
  EXPECT_GT(firstVisit, 0.3f);
  EXPECT_LT(firstVisit, 0.7f);
  EXPECT_LT(AtDesk(), 0.05f);
  EXPECT_FALSE(log.Contains("The Exam Activity Completed")) << "a meter not yet full does not win";

  const Watched w = PlayToTheEnd(20);
  EXPECT_FALSE(w.boxOnWhileWatched);
  EXPECT_EQ(Meter(), 1.0f);
  EXPECT_EQ(log.Count("The Exam Activity Completed"), 1);
  EXPECT_FALSE(log.Contains("The Exam Activity Failed"));
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ExamScenario, LeftAloneTheExamNeitherEndsNorCatchesAnyone) {
  ASSERT_TRUE(StartExam(R"({"steps": [
      {"when": "The Exam Activity Start", "timeout": 5},
      {"after": 45, "do": "end"}]})"));
  // Waiting up to 5 s for the start and then 45 s fits the 50 s limit exactly.
  const Watched w = PlayToTheEnd(50);
  EXPECT_FALSE(log.Contains("The Exam Activity Completed"));
  EXPECT_FALSE(log.Contains("The Exam Activity Failed"));
  EXPECT_EQ(w.looks, 3) << "at the start, 20 s and 40 s later";
  EXPECT_LT(w.teacherLeft, -1.0f) << "she paces the front of the room";
  EXPECT_GT(w.teacherRight, 1.8f);
  EXPECT_LT(w.furthestFromDesk, 0.05f);
  EXPECT_EQ(Meter(), 0.0f);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
