// The countdown timer on a stepped clock: what the clock shows, the single end with its log line and
// event list, and restarting or stopping it by hand.

#include "tests/game/minigames/MinigameTestSupport.h"

#include "engine/core/Time.h"
#include "game/minigames/Timer.h"

using namespace gametest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Countdown : public MinigameTest {
 protected:
  /// A clock frame with the clock label below it, and a timer of `totalTime` s whose end the probe hears.
  Timer& Build(float totalTime, bool withClock = true) {
    content.Write("scenes/Clock.json", R"({ "objects": [
        { "id": "frame", "name": "ClockFrame", "active": false, "children": [
            { "id": "clock", "name": "Clock", "active": false, "components": [ { "type": "engine::RichText" } ] } ] },
        { "id": "timer", "name": "Timer", "components": [ { "type": "Timer", "TotalTime": )" +
                                              std::to_string(totalTime) +
                                              (withClock ? R"(, "timeText": "#clock:engine::RichText")" : "") + R"(,
            "OnTimerEndEvents": [ )" + Say("time up") + R"( ] } ] },
        { "id": "log", "name": "Log", "components": [ { "type": "oaktest::Probe" } ] } ] })");
    EXPECT_NE(Load("Clock"), nullptr);
    rt->Frame(0.02);
    return *engine::FindObjectOfType<Timer>();
  }
  static bool ClockShown() { return engine::GameObject::Find("ClockFrame") && engine::GameObject::Find("Clock"); }
};

TEST_F(Countdown, TheClockCountsTheSecondsLeftFromOne) {
  struct Case {
    float seconds;
    const char* shown;
  };
  const Case cases[] = {
      {75, "01:16"},     {74.98f, "01:15"}, {59.5f, "01:00"},   {58.99f, "00:59"}, {9.98f, "00:10"},
      {0.999f, "00:01"}, {0.001f, "00:01"}, {0, "00:01"},       {-0.02f, "00:00"}, {-0.999f, "00:00"},
      {-3, "00:00"},     {3599.5f, "60:00"}, {6000, "100:01"},
  };
  for (const Case& c : cases) EXPECT_EQ(Timer::ClockText(c.seconds), c.shown) << c.seconds;
}

TEST_F(Countdown, RunningDownShowsTheFullTimeFirstTheLastSecondAndZeroAtTheEnd) {
  Timer& timer = Build(75);
  timer.StartTimer(true);
  EXPECT_TRUE(ClockShown());
  rt->Frame(0.02);
  EXPECT_EQ(Label("Clock"), "01:15");

  // One second, in steps that overshoot zero: 0.7, 0.4, 0.1, -0.2.
  Timer& shortTimer = Build(1);
  shortTimer.StartTimer(true);
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    rt->Frame(0.3);
    shown.push_back(Label("Clock"));
  }
  EXPECT_THAT(shown, ElementsAre("00:01", "00:01", "00:01", "00:00"));
  EXPECT_THAT(ProbeCalls(), IsEmpty());
  EXPECT_EQ(log.Count("Time has run out!"), 0);

  rt->Frame(0.3);  // the frame after reaching zero ends it
  EXPECT_THAT(ProbeCalls(), ElementsAre("Say time up"));
  EXPECT_EQ(log.Count("Time has run out!"), 1);
  EXPECT_FALSE(ClockShown());
  EXPECT_FALSE(shortTimer.timerIsRunning);
  EXPECT_EQ(shortTimer.timeRemaining, 1.0f);  // back to the full time, ready for a restart

  Frames(50, 0.3);
  EXPECT_THAT(ProbeCalls(), ElementsAre("Say time up"));
  EXPECT_EQ(log.Count("Time has run out!"), 1);
}

TEST_F(Countdown, StartingAgainWhileRunningRestartsFromTheFullTime) {
  Timer& timer = Build(10);
  timer.StartTimer(true);
  Frames(45, 0.1);  // 4.5 s
  EXPECT_EQ(Label("Clock"), "00:06");
  timer.StartTimer(true);
  rt->Frame(0.1);
  EXPECT_EQ(Label("Clock"), "00:10");
  Frames(99, 0.1);  // 9.9 s after the restart: the clock is at zero, not ended yet
  EXPECT_THAT(ProbeCalls(), IsEmpty());
  Frames(2, 0.1);
  EXPECT_THAT(ProbeCalls(), ElementsAre("Say time up"));
}

TEST_F(Countdown, TheCountdownRunsOnScaledTime) {
  Timer& timer = Build(1);
  timer.StartTimer(true);
  engine::Time::SetTimeScale(0.5f);
  Frames(15, 0.1);  // 0.75 s of game time
  EXPECT_EQ(Label("Clock"), "00:01");
  engine::Time::SetTimeScale(0);
  Frames(50, 0.1);
  EXPECT_EQ(Label("Clock"), "00:01");
  EXPECT_THAT(ProbeCalls(), IsEmpty());
  engine::Time::SetTimeScale(1);
  Frames(4, 0.1);
  EXPECT_THAT(ProbeCalls(), ElementsAre("Say time up"));
}

TEST_F(Countdown, StoppingHidesTheClockWithoutTheEndEvents) {
  Timer& timer = Build(2);
  timer.StartTimer(true);
  Frames(10, 0.1);
  timer.StartTimer(false);
  EXPECT_FALSE(ClockShown());
  const std::string frozen = timer.timeText->text;
  Frames(50, 0.1);
  EXPECT_THAT(ProbeCalls(), IsEmpty());
  EXPECT_EQ(timer.timeText->text, frozen);
  EXPECT_EQ(log.Count("Time has run out!"), 0);
}

TEST_F(Countdown, WithoutAClockTheTimeStillRunsOut) {
  Timer& timer = Build(1, /*withClock=*/false);
  timer.StartTimer(true);
  Frames(12, 0.1);
  EXPECT_THAT(ProbeCalls(), ElementsAre("Say time up"));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

}  // namespace
