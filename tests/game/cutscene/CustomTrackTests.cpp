// The game's own track kinds: captions in a rich text label, the emission of one material, and the
// profile of a post-processing volume.

#include "tests/game/cutscene/CutsceneTestSupport.h"

#include "engine/fx/MeshRenderer.h"
#include "engine/fx/PostProcessVolume.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "game/cutscene/PostProcessBehaviour.h"
#include "game/cutscene/PostProcessTrackMixer.h"
#include "game/cutscene/StandardMaterialEmissionBehaviour.h"
#include "game/cutscene/StandardMaterialEmissionMixerBehaviour.h"

namespace cutscenetest {
namespace {

// Fixture for tests that play a small timeline written as JSON. The timeline types and system are
// set up before a timeline is loaded or played. A timeline started by Play stands at time 0 on the
// next frame, so after n frames of an eighth it stands at (n - 1) / 8: Eighths(4) reaches 0.375,
// and four more reach 0.875. The times in the tests rest on this.
struct Tracks : playertest::PlayerTest {
  Tracks() {
    RegisterTimelineTypes(reflect::Registry::Global());
    TimelineSystem::Install(*rt);
    content.Write("sprites/Plain.json", R"({ "size": [8, 8], "color": "#000000FF" })");
    content.Write("sprites/Box.json", R"({ "size": [8, 8], "color": "#202040FF" })");
  }
  /// Plays `json` with `track` bound to `object`: evaluated at its start in the next frame.
  PlayableDirector* Play(const std::string& json, const std::string& track, Object* object) {
    // A fresh asset name per call keeps the timelines of one test apart; the rounding test, for
    // one, plays three in a row.
    const std::string name = "T" + std::to_string(++m_timelines);
    content.Write("timelines/" + name + ".json", json);
    GameObject* go = GameObject::Create("Director");
    auto* d = go->AddComponent<PlayableDirector>();
    d->playOnAwake = false;
    d->playableAsset = AssetRef<TimelineAsset>(Assets::Current().Get<TimelineAsset>(name));
    // The binding is keyed by the track's name in the JSON and is set before Play, so the first
    // evaluation already has its target.
    d->SetGenericBinding(track, object);
    d->Play();
    return d;
  }
  /// Frames of 1/8 s.
  void Eighths(int count) { Frames(count, 0.125); }

 private:
  int m_timelines = 0;
};

// The caption label sits on a box whose image is the background.
struct Captions : Tracks {
  RichText* label = nullptr;
  Image* box = nullptr;
  Captions() {
    GameObject* boxObject = GameObject::Create("Box");
    box = boxObject->AddComponent<Image>();
    box->sprite = AssetRef<Sprite>(Assets::Current().Get<Sprite>("Plain"));
    // The box's image and the label's object both start switched off, and the label gets values
    // that no clip uses. A test can then tell what the track switched on or wrote from what was
    // there before.
    box->SetEnabled(false);
    GameObject* text = GameObject::Create("Caption");
    text->GetTransform()->SetParent(boxObject->GetTransform());
    label = text->AddComponent<RichText>();
    label->text = "(none)";
    label->fontSize = 14;
    label->color = {0.5f, 0.5f, 0.5f, 1};
    text->SetActive(false);
  }
};

TEST_F(Captions, ASingleClipShowsItsCaptionThenHidesTheLabelAndGivesBackItsDefaults) {
  PlayableDirector* d = Play(R"({ "duration": 1.5, "tracks": [ { "kind": "SubtitleTrack", "name": "S", "clips": [
      { "start": 0.25, "duration": 0.5, "template": { "text": "Hello", "color": [1, 0, 0, 1], "fontSize": 30, "Background": "sprite:Box" } } ] } ] })",
                             "S", label);
  Eighths(4);  // 0.375
  EXPECT_TRUE(label->GetGameObject()->ActiveSelf());
  EXPECT_EQ(label->text, "Hello");
  EXPECT_EQ(label->fontSize, 30);
  EXPECT_EQ(label->color, (Color{1, 0, 0, 1}));
  EXPECT_TRUE(box->IsEnabled());
  EXPECT_EQ(box->sprite.Get(), Assets::Current().Get<Sprite>("Box").get());
  EXPECT_EQ(box->color, (Color{1, 1, 1, 1}));
  Eighths(4);  // 0.875: after the clip
  EXPECT_FALSE(label->GetGameObject()->ActiveSelf());
  EXPECT_EQ(label->text, "(none)");
  EXPECT_EQ(label->fontSize, 14);
  EXPECT_FALSE(box->IsEnabled());
  EXPECT_EQ(box->sprite.Get(), Assets::Current().Get<Sprite>("Plain").get());
  // The label already has its default size and text back here, so size and colour are spoiled by
  // hand. Only then do the checks show that Stop writes the defaults itself, and not just the end
  // of the clip.
  label->color = {0, 1, 0, 1};
  label->fontSize = 50;
  d->Stop();
  EXPECT_EQ(label->color, (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(label->fontSize, 14);
  EXPECT_EQ(label->text, "(none)");
}

// The clips overlap from 0.5 to 1. A text can't be mixed, so it switches when the second clip
// becomes the heavier one. The alpha equals the heavier clip's weight, so it is lowest around the
// switch and rises again after it.
TEST_F(Captions, InACrossFadeTheTextGoesToTheHeavierClipAndItsAlphaFollowsThatClipsWeight) {
  Play(R"({ "tracks": [ { "kind": "SubtitleTrack", "name": "S", "clips": [
      { "start": 0, "duration": 1, "template": { "text": "First", "color": [1, 0, 0, 1], "fontSize": 20 } },
      { "start": 0.5, "duration": 1, "template": { "text": "Second", "color": [0, 0, 1, 1], "fontSize": 40 } } ] } ] })",
       "S", label);
  const auto weightOfSecond = [](double t) {
    // s runs from 0 to 1 over the overlap. At 0.625 it is 0.25, which gives 0.0625 * 2.5 =
    // 0.15625; at 0.875 it is 0.75, which gives 0.5625 * 1.5 = 0.84375.
    const double s = (t - 0.5) / 0.5;
    return static_cast<float>(s * s * (3 - 2 * s));
  };
  Eighths(6);  // 0.625: the second at about 16 %
  EXPECT_EQ(label->text, "First");
  EXPECT_NEAR(label->color.a, 1 - weightOfSecond(0.625), 1e-5f);
  EXPECT_NEAR(label->color.r, 1 - weightOfSecond(0.625), 1e-5f);
  EXPECT_EQ(label->color.b, 0);  // the blend goes only as far as the heavier clip
  Eighths(2);  // 0.875: the second at about 84 %
  const float w = weightOfSecond(0.875);
  EXPECT_EQ(label->text, "Second");
  EXPECT_NEAR(label->color.a, w, 1e-5f);
  EXPECT_NEAR(label->color.b, w, 1e-5f);
  // The first clip comes before the heavier one now, so its red stays in the sum at 0.15625,
  // beside blue at 0.84375.
  EXPECT_NEAR(label->color.r, 1 - w, 1e-5f);
  // 20 * 0.15625 + 40 * 0.84375 = 36.875, which rounds to 37. The size mixes both clips although
  // the text comes from one.
  EXPECT_EQ(label->fontSize, static_cast<int>(std::nearbyint(20 * (1 - w) + 40 * w)));
  EXPECT_FALSE(box->IsEnabled());  // neither clip has a background
}

// The weight a lone easing clip leaves over goes to the label's default size of 14. Clip size 15
// gives 14.5 and then 14, 17 gives 15.5 and then 16, 13 gives 13.5 and then 14. Rounding halves up
// would fail the first case, truncating the other two.
TEST_F(Captions, TheBlendedSizeRoundsHalvesToTheEvenNumber) {
  for (const auto& [size, expected] : {std::pair{15, 14}, std::pair{17, 16}, std::pair{13, 14}}) {
    // Half way up a half-second ease the clip weighs exactly 0.5: size / 2 + 14 / 2.
    PlayableDirector* d = Play(R"({ "duration": 2, "tracks": [ { "kind": "SubtitleTrack", "name": "S", "clips": [
        { "start": 0, "duration": 1, "easeIn": 0.5, "template": { "text": "x", "fontSize": )" + std::to_string(size) + " } } ] } ] }",
                               "S", label);
    Eighths(3);
    EXPECT_EQ(label->fontSize, expected) << "clip size " << size;
    // Stopping gives the label its size of 14 back, on which the next pass's sum depends; the
    // second pass leaves it at 16 until then.
    d->Stop();
  }
}

// The clips name slots 0 and 1, so the mixer has no single material to animate. The playables are
// put together by hand, without a director, so that the mixer's own flags can be read.
TEST_F(Tracks, EmissionClipsThatNameDifferentMaterialsLeaveTheRendererAlone) {
  auto first = std::make_shared<Material>();
  auto second = std::make_shared<Material>();
  auto* renderer = GameObject::Create("Lamp")->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterials({first, second});
  StandardMaterialEmissionMixerBehaviour* mixer = nullptr;
  Playable track(std::make_unique<StandardMaterialEmissionMixerBehaviour>());
  // The Playable owns the behaviour; this pointer is borrowed and good only while track lives.
  mixer = track.GetBehaviour<StandardMaterialEmissionMixerBehaviour>();
  for (int index : {0, 1}) {
    auto clip = std::make_unique<StandardMaterialEmissionBehaviour>();
    clip->materialIndex = index;
    clip->color = {1, 1, 0, 1};
    track.AddInput(Playable(std::move(clip)), 1);
  }
  mixer->OnGraphStart(track);
  // Three frames rather than one, so that a later frame can't put in a copy after the first one
  // declined to.
  for (int frame = 0; frame < 3; ++frame) mixer->ProcessFrame(track, FrameData{}, renderer);
  EXPECT_FALSE(mixer->m_IndicesMatch);
  EXPECT_FALSE(track.GetInputBehaviour<StandardMaterialEmissionBehaviour>(0)->materialIndicesMatch);
  EXPECT_FALSE(track.GetInputBehaviour<StandardMaterialEmissionBehaviour>(1)->materialIndicesMatch);
  EXPECT_EQ(renderer->GetSharedMaterial(), first);
  EXPECT_EQ(renderer->sharedMaterials[1].Shared(), second);
  EXPECT_EQ(first->emissionColor, (Color{0, 0, 0, 1}));
  // Nothing was replaced during the run, so stopping has to leave the slot as it is.
  mixer->OnGraphStop(track);
  EXPECT_EQ(renderer->GetSharedMaterial(), first);
}

// Glow sits in slot 1, the one the clip names. The copy's emission is the clip's colour times its
// weight, alpha included, with nothing added from the material's own 0.1.
TEST_F(Tracks, EmissionAnimatesACopyOfOneMaterialAndTheCopyGoesWhenTheTimelineStops) {
  content.Write("materials/Glow.json", R"({ "emissionColor": [0.1, 0.1, 0.1, 1] })");
  content.Write("materials/Body.json", R"({ })");
  auto glow = Assets::Current().Get<Material>("Glow");
  auto body = Assets::Current().Get<Material>("Body");
  auto* renderer = GameObject::Create("Volcano")->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterials({body, glow});
  PlayableDirector* d = Play(R"({ "duration": 2, "tracks": [ { "kind": "StandardMaterialEmissionTrack", "name": "E", "clips": [
      { "start": 0, "duration": 1, "easeIn": 0.5, "template": { "materialIndex": 1, "color": [1, 0.5, 0, 1] } } ] } ] })",
                             "E", renderer);
  Eighths(1);  // 0: the clip at weight 0
  // Holding the copy here keeps it alive past Stop, so that its colour can still be read after the
  // renderer has let go of it.
  std::shared_ptr<Material> copy = renderer->sharedMaterials[1].Shared();
  ASSERT_NE(copy, glow);
  EXPECT_EQ(renderer->sharedMaterials[0].Shared(), body);
  EXPECT_EQ(copy->emissionColor, (Color{0, 0, 0, 0}));
  Eighths(2);  // 0.25: half way up the ease
  // The ease is at weight 0.5 here, so [1, 0.5, 0, 1] becomes [0.5, 0.25, 0, 0.5]. These values
  // are exact in binary, which is why plain equality works.
  EXPECT_EQ(copy->emissionColor, (Color{0.5f, 0.25f, 0, 0.5f}));
  EXPECT_EQ(glow->emissionColor, (Color{0.1f, 0.1f, 0.1f, 1}));
  Eighths(7);  // 1.125: outside the clip, black
  EXPECT_EQ(copy->emissionColor, (Color{0, 0, 0, 0}));
  // A weak pointer is no owner: once copy is reset, it expires only if the renderer and the mixer
  // have dropped the material too.
  const std::weak_ptr<Material> gone = copy;
  d->Stop();
  EXPECT_EQ(renderer->sharedMaterials[1].Shared(), glow);
  EXPECT_EQ(copy->emissionColor, (Color{0.1f, 0.1f, 0.1f, 1}));
  copy.reset();
  EXPECT_TRUE(gone.expired());  // nothing else held on to it
}

// The three looks are at 0.125, 0.625 and 1.125. In the gap the volume has no profile at all; Warm
// does not linger until Cold begins.
TEST_F(Tracks, ThePostProcessingTrackSwitchesProfilesAndLeavesNoneBetweenClips) {
  content.Write("postfx/Warm.json", R"({ "exposure": 0.2 })");
  content.Write("postfx/Cold.json", R"({ "saturation": 0.3 })");
  auto* volume = GameObject::Create("Look")->AddComponent<PostProcessVolume>();
  Play(R"({ "tracks": [ { "kind": "PostProcessTrack", "name": "P", "clips": [
      { "start": 0, "duration": 0.5, "Profile": "postfx:Warm" },
      { "start": 1, "duration": 0.5, "Profile": "postfx:Cold" } ] } ] })",
       "P", volume);
  Eighths(2);
  EXPECT_EQ(volume->sharedProfile.Get(), Assets::Current().Get<PostProcessProfile>("Warm").get());
  Eighths(4);  // 0.625: between the clips
  EXPECT_FALSE(volume->sharedProfile);
  Eighths(4);  // 1.125
  EXPECT_EQ(volume->sharedProfile.Get(), Assets::Current().Get<PostProcessProfile>("Cold").get());
}

// Both inputs weigh 0.5, so the weight can't decide between them, and the one added last wins.
// Profiles are switched whole, not blended.
TEST_F(Tracks, OverlappingPostProcessingClipsGiveTheLaterProfileAndOnlyAVolumeIsChanged) {
  content.Write("postfx/A.json", R"({ "exposure": 1 })");
  content.Write("postfx/B.json", R"({ "exposure": -1 })");
  Playable track(std::make_unique<PostProcessTrackMixer>());
  for (const char* name : {"A", "B"}) {
    auto clip = std::make_unique<PostProcessBehaviour>();
    clip->Profile = AssetRef<PostProcessProfile>(Assets::Current().Get<PostProcessProfile>(name));
    track.AddInput(Playable(std::move(clip)), 0.5f);
  }
  auto* volume = GameObject::Create("Look")->AddComponent<PostProcessVolume>();
  track.GetBehaviour()->ProcessFrame(track, FrameData{}, volume);
  EXPECT_EQ(volume->sharedProfile.Get(), Assets::Current().Get<PostProcessProfile>("B").get());
  GameObject* notAVolume = GameObject::Create("Other");
  track.GetBehaviour()->ProcessFrame(track, FrameData{}, notAVolume);  // nothing to change, nothing breaks
  EXPECT_EQ(volume->sharedProfile.Get(), Assets::Current().Get<PostProcessProfile>("B").get());
}

}  // namespace
}  // namespace cutscenetest
