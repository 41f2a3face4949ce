// Timeline assets: the weight of a clip over its eases and blends, and what the loader says about bad
// data, by file and JSON path.

#include "tests/engine/timeline/TimelineTestSupport.h"

#include "engine/timeline/TimelineClip.h"

namespace timelinetest {
namespace {

using ::testing::ElementsAre;

TEST(ClipWeight, IsZeroOutsideOneInsideAndSmoothOverEases) {
  // Both clips run from 1 to 3. This one has eases of 0.5 s at each end, the other has none, so
  // the two differ just near their edges.
  TimelineClip eased;
  eased.start = 1;
  eased.duration = 2;
  eased.easeIn = 0.5;
  eased.easeOut = 0.5;
  TimelineClip plain;
  plain.start = 1;
  plain.duration = 2;
  struct Case {
    const TimelineClip* clip;
    double time;
    bool endIncluded;
    float weight;
  };
  // A clip holds its start but not its end, unless endIncluded is set: the plain clip at 3.0 then
  // gives 1 instead of 0. The eased clip gives 0 there either way, as its ease out has run down.
  // In the middle of an ease, at 1.25 or 2.75, the weight is 0.5. Just past the end, at 3.001, the
  // flag no longer helps.
  const Case cases[] = {
      {&eased, 0.999, false, 0},  {&eased, 1.0, false, 0},    {&eased, 1.25, false, 0.5f}, {&eased, 1.5, false, 1},
      {&eased, 2.5, false, 1},    {&eased, 2.75, false, 0.5f}, {&eased, 3.0, false, 0},     {&eased, 3.0, true, 0},
      {&plain, 1.0, false, 1},    {&plain, 2.999, false, 1},  {&plain, 3.0, false, 0},     {&plain, 3.0, true, 1},
      {&plain, 3.001, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.clip->WeightAt(c.time, c.endIncluded), c.weight, 1e-5f)
        << "at " << c.time << (c.clip == &eased ? " (eased)" : " (plain)") << (c.endIncluded ? ", end held" : "");
}

TEST_F(TimelineTest, OverlappingClipsBlendWithWeightsThatAddUpToOne) {
  auto timeline = Timeline(R"({ "tracks": [ { "kind": "test::RecordTrack", "name": "T", "clips": [
      { "start": 0, "duration": 2, "easeIn": 0.4, "label": "a" },
      { "start": 1.5, "duration": 2, "easeIn": 0.1, "label": "b" } ] } ] })");
  // The checks below read through the pointer, so a timeline that failed to load must end the test
  // here.
  ASSERT_TRUE(timeline);
  // Clip a runs from 0 to 2 and b from 1.5 to 3.5, which leaves an overlap of 0.5 s. The loader
  // stores that length as a's blendOut and b's blendIn.
  const auto& clips = timeline->tracks[0]->clips;
  EXPECT_DOUBLE_EQ(clips[0].blendOut, 0.5);
  EXPECT_DOUBLE_EQ(clips[1].blendIn, 0.5);  // the overlap, not its own ease in
  EXPECT_DOUBLE_EQ(timeline->duration, 3.5);
  // The samples run from the start of the overlap to just before a's end, with its middle at 1.75.
  for (double t : {1.5, 1.6, 1.75, 1.9, 1.999}) {
    EXPECT_NEAR(clips[0].WeightAt(t) + clips[1].WeightAt(t), 1, 1e-5) << "at " << t;
    // The outgoing clip must weigh more than half before the middle and must not go below zero
    // afterwards. At 1.6, a fifth of the way, it weighs about 0.896. The small addition allows for
    // rounding.
    EXPECT_GT(clips[0].WeightAt(t) + 1e-6, t < 1.75 ? 0.5f : 0.0f);
  }
  EXPECT_NEAR(clips[1].WeightAt(1.75), 0.5f, 1e-5f);
  // At a's exclusive end b carries the whole weight, so no evaluation there is left without a
  // clip.
  EXPECT_EQ(clips[1].WeightAt(2.0), 1);
  // 0.2 is half way through the 0.4 s ease in. A blend at a clip's end leaves the ease at its
  // start alone.
  EXPECT_NEAR(clips[0].WeightAt(0.2), 0.5f, 1e-5f);  // the first eases in as it says
}

TEST_F(TimelineTest, ADurationDefaultsToTheClipsAssetAndTheTimelineToItsLastClipOrMarker) {
  auto timeline = Timeline(R"({ "tracks": [
      { "kind": "test::RecordTrack", "name": "T", "clips": [ { "start": 1, "label": "a", "length": 3, "speed": 2, "clipIn": 1 } ] },
      { "kind": "engine::SignalTrack", "name": "S", "markers": [ { "time": 2.5, "signal": "x" } ] } ] })");
  ASSERT_TRUE(timeline);
  EXPECT_DOUBLE_EQ(timeline->tracks[0]->clips[0].duration, 1);  // (3 - 1) asset seconds at double speed
  // The clip ends at 1 + 1 = 2, before the marker at 2.5, so the marker sets the length.
  EXPECT_DOUBLE_EQ(timeline->duration, 2.5);
}

// Each case: a timeline's text, and the one error it must give (JSON path and message).
struct BadTimeline {
  const char* json;
  const char* path;
  const char* message;
};

// The timeline fixture is needed as a base because the track kinds and their fields must be
// registered before FromJson can look them up.
class BadTimelines : public TimelineTest, public ::testing::WithParamInterface<BadTimeline> {};

TEST_P(BadTimelines, NameThePlaceAndWhatIsWrong) {
  // The name given to the context is what each error reports as its file; no such file is read.
  reflect::LoadContext ctx("timelines/Bad.json");
  auto json = Content::ParseJson(GetParam().json, ctx);
  // The cases are well-formed JSON with wrong content, so a failure here means a mistyped case and
  // not a loader error.
  ASSERT_TRUE(json);
  EXPECT_EQ(TimelineAsset::FromJson("Bad", *json, ctx), nullptr);
  // One mistake must give one error, without others that follow from it. The message is built only
  // when the count is wrong, so a list that is not empty then has at least two entries and index 1
  // exists.
  ASSERT_EQ(ctx.Errors().size(), 1u) << (ctx.Errors().empty() ? "" : ctx.Errors()[1].Format());
  EXPECT_EQ(ctx.Errors()[0].file, "timelines/Bad.json");
  EXPECT_EQ(ctx.Errors()[0].path, GetParam().path);
  EXPECT_EQ(ctx.Errors()[0].message, GetParam().message);
}

// Neighbouring string literals are joined by the compiler, so the argument must be a literal too.
// A light clip suits these cases: it has a numeric field to misspell or fill with text, and no
// asset to take a missing duration from.
#define TRACK(clips) R"({ "tracks": [ { "kind": "engine::LightControlTrack", "name": "Sun", "clips": [ )" clips " ] } ] }"

// Where two entries clash, the path names the later one: the second track called S, or the clip
// that starts too early. For three overlapping clips it is the third, which begins at 1.5 while
// the first still runs to 2. Durations that must agree are blamed on the object that holds them,
// as with eases of 0.6 + 0.6 = 1.2 s in a clip of 1 s.
INSTANTIATE_TEST_SUITE_P(
    Timeline, BadTimelines,
    ::testing::Values(
        BadTimeline{R"({ "tracks": [], "track": [] })", "/track", "unknown key 'track' (duration, tracks)"},
        BadTimeline{TRACK(R"({ "start": 0 })"), "/tracks/0/clips/0", "a clip needs its \"duration\" in seconds"},
        BadTimeline{TRACK(R"({ "start": -1, "duration": 1 })"), "/tracks/0/clips/0/start", "start must be at least 0 s, got -1 s"},
        BadTimeline{TRACK(R"({ "start": 0, "duration": 0 })"), "/tracks/0/clips/0/duration", "duration must be above 0 s, got 0 s"},
        BadTimeline{TRACK(R"({ "start": 0, "duration": 1, "intensty": 2 })"), "/tracks/0/clips/0/intensty",
                    "unknown field 'intensty' of engine::LightControlAsset"},
        BadTimeline{TRACK(R"({ "start": 0, "duration": 1, "intensity": "bright" })"), "/tracks/0/clips/0/intensity",
                    "expected a number, got a string \"bright\""},
        BadTimeline{TRACK(R"({ "start": 0, "duration": 1, "easeIn": 0.6, "easeOut": 0.6 })"), "/tracks/0/clips/0",
                    "easeIn and easeOut (0.6 s + 0.6 s) are longer than the clip (1 s)"},
        BadTimeline{TRACK(R"({ "start": 2, "duration": 1 }, { "start": 1, "duration": 1 })"), "/tracks/0/clips/1/start",
                    "clips are listed in order of their start: this one starts at 1 s, before the one above (2 s)"},
        BadTimeline{TRACK(R"({ "start": 0, "duration": 4 }, { "start": 1, "duration": 1 })"), "/tracks/0/clips/1",
                    "the clip lies inside the one above (0 s to 4 s)"},
        BadTimeline{TRACK(R"({ "start": 0, "duration": 2 }, { "start": 1, "duration": 2 }, { "start": 1.5, "duration": 2 })"),
                    "/tracks/0/clips/2", "three clips overlap at 1.5 s; only two neighbours may blend"},
        BadTimeline{R"({ "tracks": [ { "kind": "engine::SignalTrack", "name": "S", "clips": [] } ] })", "/tracks/0/clips",
                    "engine::SignalTrack takes no clips, only markers"},
        BadTimeline{R"({ "tracks": [ { "kind": "engine::SignalTrack", "name": "S" }, { "kind": "engine::SignalTrack", "name": "S" } ] })",
                    "/tracks/1/name", "two tracks are named 'S'; bindings tell tracks apart by name"},
        BadTimeline{R"({ "tracks": [ { "kind": "engine::SignalTrack" } ] })", "/tracks/0/name",
                    "a track needs a \"name\": its output's stream name"},
        BadTimeline{R"({ "tracks": [ { "kind": "engine::SignalTrack", "name": "S", "markers": [ { "time": 1 } ] } ] })",
                    "/tracks/0/markers/0", "a marker needs a \"time\" and a \"signal\""},
        BadTimeline{R"({ "duration": 1, "tracks": [ { "kind": "engine::SignalTrack", "name": "S", "markers": [ { "time": 2, "signal": "x" } ] } ] })",
                    "/duration", "the timeline lasts 1 s but its tracks go on to 2 s"},
        BadTimeline{R"({ "tracks": [ { "kind": "engine::AnimationTrack", "name": "A", "trackOffset": "Sideways" } ] })",
                    "/tracks/0/trackOffset",
                    "expected a value of engine::AnimationTrackOffset (ApplySceneOffsets, ApplyTransformOffsets), got \"Sideways\""}));

TEST_F(TimelineTest, AnUnknownKindListsTheKindsThereAre) {
  reflect::LoadContext ctx("Bad");
  auto json = Content::ParseJson(R"({ "tracks": [ { "kind": "engine::Nope", "name": "N" } ] })", ctx);
  EXPECT_EQ(TimelineAsset::FromJson("Bad", *json, ctx), nullptr);
  ASSERT_EQ(ctx.Errors().size(), 1u);
  EXPECT_EQ(ctx.Errors()[0].path, "/tracks/0/kind");
  // Just the start of the list is compared, since the rest depends on which kinds are registered.
  EXPECT_THAT(ctx.Errors()[0].message, ::testing::StartsWith("unknown track kind 'engine::Nope' (engine::ActivationTrack, "));
}

TEST_F(TimelineTest, TheAssetLoaderNamesTheFileAndTheAssetsTheClipsNeed) {
  // The clip gives no duration, which would come from its animation. With that animation missing,
  // the loader must still report one error and not add a second about the duration.
  content.Write("timelines/Walk.json", R"({ "tracks": [ { "kind": "engine::AnimationTrack", "name": "A",
      "clips": [ { "start": 0, "clip": "anim:Missing" } ] } ] })");
  reflect::LoadContext ctx("scene");
  // The load starts from a context named "scene", as if a scene asked for the timeline. That is
  // why the message itself has to carry the timeline's file and JSON path.
  EXPECT_EQ(Assets::Current().Load(TimelineAsset::kAssetKind, "Walk", ctx), nullptr);
  std::vector<std::string> errors;
  for (const auto& e : ctx.Errors()) errors.push_back(e.message);
  // The message holds the full path inside the temporary content folder, so the expected text is
  // built from its root.
  const std::string file = (content.Root() / "timelines/Walk.json").string();
  ASSERT_EQ(errors.size(), 1u);
  // The text after the last colon comes from loading the animation and is left open here.
  EXPECT_THAT(errors[0], ::testing::StartsWith(file + ": at /tracks/0/clips/0/clip: in \"anim:Missing\": "));
}

}  // namespace
}  // namespace timelinetest
