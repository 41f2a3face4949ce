// The director: building and taking down the graph, the clip calls and weights of each evaluation, the
// wrap modes, jumps and markers, and bindings set at run time.

#include "tests/engine/timeline/TimelineTestSupport.h"

#include "engine/timeline/SignalReceiver.h"

namespace timelinetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Clip a covers 0.125 to 0.375 and b 0.5 to 0.75, with a gap between and no eases, so weights are
// 0 or 1. These times and the 0.125 s frame are exact in binary, which lets the tests compare
// times with ==.
constexpr const char* kTwoClips = R"({ "tracks": [ { "kind": "test::RecordTrack", "name": "T", "mixes": true, "clips": [
    { "start": 0.125, "duration": 0.25, "label": "a" },
    { "start": 0.5, "duration": 0.25, "label": "b" } ] } ] })";

TEST_F(TimelineTest, PlayBuildsTheGraphAndEachFrameProcessesTheClipsTheTimeIsIn) {
  PlayableDirector* d = Director(Timeline(kTwoClips));
  d->GetGameObject()->SetName("Cutscene");
  d->SetGenericBinding("T", d->GetGameObject());
  d->Play();
  // The start calls come from Play itself, before a frame has run, clips first and their mixer
  // last.
  EXPECT_THAT(Take(), ElementsAre("a start", "b start", "mixer start"));
  EXPECT_EQ(d->State(), PlayState::Playing);
  Frames(1);  // evaluated at its start, not moved on
  EXPECT_THAT(Take(), ElementsAre("mix 0 0 0 on Cutscene"));
  // These frames evaluate 0.125 and 0.25. Clip a begins at 0.125, so its local times are 0 and
  // 0.125, and its calls come before the mixer's in each frame.
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("a play 0", "a frame 0 w1", "mix 0.125 1 0 on Cutscene", "a frame 0.125 w1",
                                  "mix 0.25 1 0 on Cutscene"));
  // A clip's end is exclusive: at 0.375 a gets no frame call, just a pause with its full local
  // time, 0.375 - 0.125 = 0.25.
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("a pause 0.25", "mix 0.375 0 0 on Cutscene"));
  EXPECT_EQ(d->GetTime(), 0.375);
}

TEST_F(TimelineTest, WrapModeNoneEvaluatesTheEndOnceMoreThenStopsAndSaysSo) {
  PlayableDirector* d = Director(Timeline(kTwoClips));
  int stops = 0;
  d->stopped.AddListener([&] { ++stops; });
  d->Play();
  Frames(6);  // up to 0.625
  Take();
  // At the timeline's end b still counts with weight 1 at local time 0.25, where a mid-timeline
  // end would drop it. The stop follows in the same frame: b is playing, so it is paused before
  // its stop, while a gets a stop alone.
  Frames(1);  // 0.75: the end, b's end included
  EXPECT_THAT(Take(), ElementsAre("b frame 0.25 w1", "mix 0.75 0 1", "a stop", "b pause 0.25", "b stop", "mixer stop"));
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(d->HasGraph());
  EXPECT_EQ(d->GetTime(), 0);
  // With the graph gone, further frames evaluate nothing and do not raise the event again.
  Frames(3);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, WrapModeHoldStaysAtTheEndAndLoopStartsAgain) {
  PlayableDirector* hold = Director(Timeline(kTwoClips), "Hold");
  hold->extrapolationMode = DirectorWrapMode::Hold;
  PlayableDirector* loop = Director(Timeline(kTwoClips), "Loop");
  loop->extrapolationMode = DirectorWrapMode::Loop;
  hold->Play();
  loop->Play();
  // The first frame stays at 0, so nine frames make eight steps of 0.125. Hold is kept at the end,
  // 0.75, and Loop wraps to 1 - 0.75 = 0.25.
  Frames(9);  // 1 s of play
  EXPECT_TRUE(hold->HasGraph());
  EXPECT_EQ(hold->GetTime(), 0.75);
  EXPECT_EQ(loop->GetTime(), 0.25);
  EXPECT_EQ(loop->State(), PlayState::Playing);
}

TEST_F(TimelineTest, PauseHoldsTheTimeAndStopTakesTheGraphDownOnce) {
  PlayableDirector* d = Director(Timeline(kTwoClips));
  int stops = 0;
  d->stopped.AddListener([&] { ++stops; });
  d->Play();
  Frames(3);
  d->Pause();
  Frames(5);
  EXPECT_EQ(d->GetTime(), 0.25);
  d->Resume();
  // Unlike the first frame after Play, the first one after Resume moves on at once, from 0.25 to
  // 0.375.
  Frames(1);
  EXPECT_EQ(d->GetTime(), 0.375);
  Take();
  d->Stop();
  d->Stop();
  // The time is in the gap between the clips, so no pause comes before the stops. The second Stop
  // finds no graph and adds neither calls nor an event.
  EXPECT_THAT(Take(), ElementsAre("a stop", "b stop", "mixer stop"));
  EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, AJumpIsEvaluatedWhereItLandsAsASeekAndAJumpTwiceToOnePlaceEndsOnce) {
  PlayableDirector* d = Director(Timeline(kTwoClips));
  int stops = 0;
  d->stopped.AddListener([&] { ++stops; });
  d->Play();
  Frames(2);
  Take();
  // The next frame evaluates 0.625 itself, without adding its step. Clip a is paused at 0.25, its
  // duration, not at the 0.5 that 0.625 - 0.125 would give; b is entered at 0.625 - 0.5 = 0.125
  // and told it is a seek.
  d->SetTime(0.625);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("a pause 0.25", "b play 0.125 seek", "b frame 0.125 w1", "mix 0.625 0 1"));
  d->SetTime(0.6875);
  d->SetTime(0.6875);
  Frames(1);
  EXPECT_EQ(d->GetTime(), 0.6875);
  // The first of these steps from 0.6875 to 0.8125, past the end at 0.75, and stops the director;
  // the other two must not stop it again.
  Frames(3);
  EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, DisablingTheDirectorStopsItAndAnInactiveOneRefusesToPlay) {
  PlayableDirector* d = Director(Timeline(kTwoClips));
  int stops = 0;
  d->stopped.AddListener([&] { ++stops; });
  d->Play();
  Frames(2);
  // The stop happens inside this call, with no frame needed, and raises the event like a direct
  // Stop.
  d->GetGameObject()->SetActive(false);
  EXPECT_FALSE(d->HasGraph());
  EXPECT_EQ(stops, 1);
  d->Play();
  EXPECT_FALSE(d->HasGraph());
  EXPECT_EQ(log.Count("PlayableDirector 'Director' cannot play while it is inactive or disabled"), 1);
}

TEST_F(TimelineTest, PlayOnAwakePlaysWhenTheObjectFirstShows) {
  GameObject* go = GameObject::Create("Late");
  // The object is inactive before the component is added, which leaves time to set the asset
  // before the director wakes. The Director helper would not do here, since it turns playOnAwake
  // off.
  go->SetActive(false);
  auto* d = go->AddComponent<PlayableDirector>();
  d->playableAsset = AssetRef<TimelineAsset>(Timeline(kTwoClips));
  EXPECT_FALSE(d->HasGraph());
  go->SetActive(true);
  EXPECT_TRUE(d->HasGraph());
}

TEST_F(TimelineTest, MarkersPlayedOverAreSentOnceAndJumpsSendOnlyRetroactiveOnes) {
  auto timeline = Timeline(R"({ "tracks": [ { "kind": "engine::SignalTrack", "name": "S", "markers": [
      { "time": 0, "signal": "begin" }, { "time": 0.25, "signal": "quarter" },
      { "time": 0.5, "signal": "half" }, { "time": 0.7, "signal": "late", "retroactive": true },
      { "time": 0.9, "signal": "skipped" }, { "time": 1.0, "signal": "end" } ] } ] })");
  PlayableDirector* d = Director(timeline);
  GameObject* receiverObject = GameObject::Create("Receiver");
  auto* receiver = receiverObject->AddComponent<SignalReceiver>();
  for (const char* signal : {"begin", "quarter", "half", "late", "skipped", "end"}) {
    SignalReaction reaction;
    reaction.signal = signal;
    // The pointer is captured by value because the loop variable changes each pass; it points to a
    // string literal, so it stays valid when the signal arrives.
    reaction.reaction.AddListener([signal] { Record(signal); });
    receiver->events.push_back(std::move(reaction));
  }
  d->SetGenericBinding("S", receiverObject);
  d->Play();
  // A marker at 0 is sent by the first evaluation, although no time has been played over yet.
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("begin"));
  Frames(4);  // 0.5
  EXPECT_THAT(Take(), ElementsAre("quarter", "half"));
  // The jump from 0.5 passes the markers at 0.7 and 0.9. Just the retroactive one is sent.
  d->SetTime(0.9375);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("late"));
  // The step would reach 1.0625, past the end that the last marker sets at 1.0, and that marker is
  // still sent.
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("end"));
}

TEST_F(TimelineTest, OutputsAreTheTracksByNameAndBindingsCanChangeWhileItPlays) {
  auto timeline = Timeline(R"({ "tracks": [
      { "kind": "test::RecordTrack", "name": "First", "mixes": true, "clips": [ { "start": 0, "duration": 1, "label": "a" } ] },
      { "kind": "engine::SignalTrack", "name": "Second" } ] })");
  PlayableDirector* d = Director(timeline);
  std::vector<std::string> names;
  for (const PlayableBinding& o : d->Outputs()) names.push_back(o.streamName);
  EXPECT_THAT(names, ElementsAre("First", "Second"));
  GameObject* one = GameObject::Create("One");
  GameObject* two = GameObject::Create("Two");
  d->SetGenericBinding("First", one);
  d->Play();
  Frames(1);
  d->SetGenericBinding("First", two);
  Frames(1);
  auto lines = Take();
  // The second frame adds two lines, a's frame and the mix, so the first frame's mix is third from
  // the end. It shows that the new binding reached the running graph without a restart.
  EXPECT_EQ(lines[lines.size() - 3], "mix 0 1 on One");
  EXPECT_EQ(lines.back(), "mix 0.125 1 on Two");
  EXPECT_EQ(d->GetGenericBinding("First"), two);
  EXPECT_EQ(d->GetGenericBinding("Nowhere"), nullptr);
}

}  // namespace
}  // namespace timelinetest
