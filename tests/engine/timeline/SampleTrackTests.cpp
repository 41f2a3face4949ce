// The track kinds the engine ships, each played by a director on the object it is bound to: animation
// poses and root motion, activation, camera shots, audio, and the sample clips (transform tween, light
// control, navigation destination, screen fader, time dilation).

#include "tests/engine/timeline/TimelineTestSupport.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavRegistration.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Light.h"
#include "engine/ui/CanvasGroup.h"

namespace timelinetest {
namespace {

::testing::AssertionResult Near(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
  // A distance equal to the tolerance passes. Returning an AssertionResult instead of a bool lets
  // a failure print both points.
  if (math::Distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within " << tolerance
                                       << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

/// Plays `json` on a director with `track` bound to `object`; returns the director.
struct SampleTracks : TimelineTest {
  PlayableDirector* PlayOn(const std::string& json, const std::string& track, Object* object) {
    PlayableDirector* d = Director(Timeline(json));
    // The binding is set before Play so that the graph has its object from the first evaluation.
    d->SetGenericBinding(track, object);
    d->Play();
    return d;
  }
};

TEST_F(SampleTracks, AnimationClipsPoseTheBodyAndCarryItOnFromOneClipsRootMotionToTheNext) {
  // Slide: the arm turns a quarter about up each pass while the body moves 2 units forward.
  content.Write("anim/clips/Slide.json", R"({ "length": 1, "loop": true,
      "root": { "times": [0, 1], "position": [[0, 0, 0], [0, 0, 2]] },
      "tracks": [ { "path": "Arm", "times": [0, 1], "rotation": [[0, 0, 0], [0, 90, 0]] } ] })");
  // Still has no root motion and keeps the arm at zero, so movement during the blend comes from
  // Slide, and the body must stay put once Still is alone.
  content.Write("anim/clips/Still.json", R"({ "length": 1, "loop": true,
      "tracks": [ { "path": "Arm", "times": [0, 1], "rotation": [[0, 0, 0], [0, 0, 0]] } ] })");
  GameObject* body = GameObject::Create("Body");
  GameObject* arm = GameObject::Create("Arm");
  arm->GetTransform()->SetParent(body->GetTransform());
  // The body is turned to face +x, so root motion along its own forward axis must appear as world
  // x. A track that ignored the starting pose would move it along z from the origin.
  body->GetTransform()->SetPositionAndRotation({1, 0, 0}, math::Euler({0, 90, 0}));
  auto* animator = body->AddComponent<Animator>();
  PlayOn(R"({ "tracks": [ { "kind": "engine::AnimationTrack", "name": "Body", "clips": [
      { "start": 0, "duration": 2, "clip": "anim:Slide" },
      { "start": 1.5, "duration": 1.5, "clip": "anim:Still" } ] } ] })",
         "Body", animator);
  // Half of the 2 unit slide takes the body from x = 1 to x = 2, and the arm is half way through
  // its quarter turn.
  Frames(5);  // 0.5: half a pass, the body turned to face +x
  EXPECT_TRUE(Near(body->GetTransform()->GetPosition(), {2, 0, 0}));
  EXPECT_NEAR(math::EulerAngles(arm->GetTransform()->GetLocalRotation()).y, 45, 0.01f);
  Frames(9);  // 1.625: the blend into Still, which starts where Slide ends (5, 0, 0)
  // Slide loops after 1 s, but its root motion adds up over the passes: x = 1 + 2 * 1.625 = 4.25,
  // not the 2.25 a wrapped time would give.
  const Vec3 slide{1 + 2 * 1.625f, 0, 0};
  // The overlap runs from 1.5 to 2, so 1.625 is a quarter in. The smooth curve makes that 0.0625 *
  // 2.5 = 0.15625, and the body is expected at x = 4.25 + 0.15625 * 0.75, about 4.367.
  const float s = 0.25f, still = s * s * (3 - 2 * s);  // Still's weight a quarter into the blend
  EXPECT_TRUE(Near(body->GetTransform()->GetPosition(), math::LerpUnclamped(slide, Vec3(5, 0, 0), still)));
  Frames(4);  // 2.125: Still alone
  EXPECT_TRUE(Near(body->GetTransform()->GetPosition(), {5, 0, 0}));
  // The body keeps the heading it had before play, even when the clip playing has no root motion.
  EXPECT_NEAR(math::EulerAngles(body->GetTransform()->GetRotation()).y, 90, 0.01f);
  EXPECT_TRUE(Near(math::EulerAngles(arm->GetTransform()->GetLocalRotation()), {0, 0, 0}, 0.01f));
}

TEST_F(SampleTracks, ActivationKeepsTheObjectOnDuringItsClipsAndRevertsAtTheEnd) {
  GameObject* prop = GameObject::Create("Prop");
  // The object starts inactive, so a true in the list below must come from the clip.
  prop->SetActive(false);
  PlayableDirector* d = PlayOn(R"({ "duration": 1, "tracks": [ { "kind": "engine::ActivationTrack", "name": "Prop",
      "clips": [ { "start": 0.25, "duration": 0.25 } ] } ] })", "Prop", prop);
  std::vector<bool> shown;
  for (int i = 0; i < 6; ++i) {
    Frames(1);
    shown.push_back(prop->ActiveSelf());
  }
  // The frames evaluate 0 to 0.625 in steps of 0.125. The object is on at 0.25 and 0.375 and off
  // again at 0.5, the clip's exclusive end.
  EXPECT_THAT(shown, ::testing::ElementsAre(false, false, true, true, false, false));
  // Switching it on by hand after the last evaluation makes sure that the false below is the work
  // of Stop.
  prop->SetActive(true);
  d->Stop();
  EXPECT_FALSE(prop->ActiveSelf());
}

TEST_F(SampleTracks, ShotsOverrideTheLiveCameraAndBlendWhereTheyOverlap) {
  GameObject* eye = GameObject::Create("Main Camera");
  eye->SetTag(Camera::kMainCameraTag);
  eye->AddComponent<Camera>();
  auto* brain = eye->AddComponent<CameraBrain>();
  // With a cut as the brain's own blend, a gradual move seen below can come from the track alone.
  brain->defaultBlend = CameraBlendDefinition(CameraBlendStyle::Cut, 0);
  const auto shot = [](const char* name, Vec3 at, int priority) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(at);
    auto* cam = go->AddComponent<VirtualCamera>();
    cam->priority = priority;
    return cam;
  };
  // Its priority of 10 beats the shots' 0, so the brain would choose this camera by itself; seeing
  // a shot proves the override, and seeing this one again proves its release.
  shot("Gameplay", {0, 10, 0}, 10);
  PlayableDirector* d = Director(Timeline(R"({ "tracks": [ { "kind": "engine::CameraShotTrack", "name": "Camera", "clips": [
      { "start": 0, "duration": 1, "camera": "Wide" },
      { "start": 0.5, "duration": 1, "camera": "Close" } ] } ] })"));
  // The clips name their cameras by key, and the director's references turn the keys into scene
  // objects. They are filled in before Play.
  d->references.push_back({"Wide", shot("Wide", {4, 0, 0}, 0)});
  d->references.push_back({"Close", shot("Close", {0, 0, 4}, 0)});
  d->SetGenericBinding("Camera", brain);
  d->Play();
  Frames(2);
  EXPECT_TRUE(Near(eye->GetTransform()->GetPosition(), {4, 0, 0}));
  Frames(4);  // 0.625: a quarter into the blend
  // The shots overlap from 0.5 to 1, so 0.625 is a quarter in and Close weighs 0.15625. The camera
  // is expected at (3.375, 0, 0.625).
  const float s = 0.25f, close = s * s * (3 - 2 * s);
  EXPECT_TRUE(Near(eye->GetTransform()->GetPosition(), math::LerpUnclamped(Vec3(4, 0, 0), Vec3(0, 0, 4), close)));
  Frames(4);
  EXPECT_TRUE(Near(eye->GetTransform()->GetPosition(), {0, 0, 4}));
  d->Stop();
  // The camera is moved during a frame, so one must run after Stop before its position is checked.
  Frames(1);
  EXPECT_TRUE(Near(eye->GetTransform()->GetPosition(), {0, 10, 0}));
  EXPECT_FALSE(brain->HasOverride());
}

TEST_F(SampleTracks, ALoopingSoundPlaysForItsClipAndAOneShotOnlyWhenPlayedInto) {
  content.Write("sounds/Hum.json", R"({ "waveform": "sine", "frequency": 220, "duration": 0.5, "volume": 0.5 })");
  GameObject* go = GameObject::Create("Speaker");
  auto* source = go->AddComponent<AudioSource>();
  // With this off, the source is silent until the track starts it.
  source->playOnAwake = false;
  PlayOn(R"({ "tracks": [ { "kind": "engine::AudioTrack", "name": "Sound", "clips": [
      { "start": 0.25, "duration": 0.5, "clip": "clip:Hum", "loop": true, "volume": 0.8 } ] } ] })", "Sound", source);
  Frames(2);
  EXPECT_FALSE(source->IsPlaying());
  // This frame evaluates 0.25, the clip's start. The track also writes the clip's loop flag and
  // volume to the source.
  Frames(1);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(source->loop);
  EXPECT_FLOAT_EQ(source->volume, 0.8f);
  // These reach 0.75, which ends both the clip and the timeline. The sound loops and would not end
  // by itself, so the silence shows that it was stopped.
  Frames(4);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SampleTracks, ATweenMovesTheTransformTowardsItsEndAlongItsCurve) {
  GameObject* mover = GameObject::Create("Mover");
  GameObject* goal = GameObject::Create("Goal");
  goal->GetTransform()->SetPositionAndRotation({4, 0, 0}, math::Euler({0, 90, 0}));
  PlayableDirector* d = Director(Timeline(R"({ "tracks": [ { "kind": "engine::TransformTweenTrack", "name": "Mover", "clips": [
      { "start": 0, "duration": 1, "endLocation": "Goal" },
      { "start": 1, "duration": 1, "endLocation": "Goal", "tweenType": "Harmonic", "tweenRotation": false } ] } ] })"));
  // The reference holds the Transform, not its GameObject, as the binding below does.
  d->references.push_back({"Goal", goal->GetTransform()});
  d->SetGenericBinding("Mover", mover->GetTransform());
  d->Play();
  // Without a tweenType the first clip is linear: half way from the origin to (4, 0, 0), with half
  // of the 90 degree turn.
  Frames(5);  // 0.5
  EXPECT_TRUE(Near(mover->GetTransform()->GetPosition(), {2, 0, 0}));
  EXPECT_NEAR(math::EulerAngles(mover->GetTransform()->GetRotation()).y, 45, 0.01f);
  goal->GetTransform()->SetPosition({4, 0, 8});
  // The first clip follows the goal to the end (at 0.875 seven eighths of the way to the moved goal); the
  // second starts from there and is a harmonic quarter of its way at 1.25.
  Frames(6);
  // The last evaluation inside the first clip is at 0.875, because 1.0 already belongs to the
  // second, so the second starts from (3.5, 0, 7) and not from the goal.
  const Vec3 from = Vec3(4, 0, 8) * (7.0f / 8);
  // The harmonic curve gives about 0.146 at a quarter of the clip, so the mover is expected near
  // (3.57, 0, 7.15).
  const float k = 0.5f - 0.5f * std::cos(0.25f * 3.14159265f);
  EXPECT_TRUE(Near(mover->GetTransform()->GetPosition(), math::LerpUnclamped(from, Vec3(4, 0, 8), k), 0.02f));
}

TEST_F(SampleTracks, LightControlBlendsWithTheLightsOwnSettingsAndGivesThemBack) {
  GameObject* sun = GameObject::Create("Sun");
  auto* light = sun->AddComponent<Light>();
  light->color = {1, 1, 1, 1};
  light->intensity = 1;
  PlayableDirector* d = PlayOn(R"({ "duration": 2, "tracks": [ { "kind": "engine::LightControlTrack", "name": "Sun", "clips": [
      { "start": 0, "duration": 1, "easeIn": 0.5, "color": [1, 0, 0, 1], "intensity": 3 } ] } ] })", "Sun", light);
  // Half way up the smooth ease the weight is exactly 0.5: intensity goes from 1 to 2 on its way
  // to 3, and green from 1 to 0.5 on its way to 0.
  Frames(3);  // 0.25: half way up the ease
  EXPECT_NEAR(light->intensity, 2, 1e-4f);
  EXPECT_NEAR(light->color.g, 0.5f, 1e-4f);
  Frames(2);
  EXPECT_NEAR(light->intensity, 3, 1e-4f);
  // The clip is at full weight here, so the old settings can return only by being put back, not by
  // fading out.
  d->Stop();
  EXPECT_EQ(light->intensity, 1);
  EXPECT_EQ(light->color.g, 1);
}

TEST_F(SampleTracks, TheScreenFaderShowsTheCoverForItsClipsAndPutsItBack) {
  GameObject* cover = GameObject::Create("Cover");
  auto* group = cover->AddComponent<CanvasGroup>();
  group->alpha = 0;
  // The cover starts hidden as well as clear. The track has to activate the object besides setting
  // alpha, and undo both on Stop.
  cover->SetActive(false);
  PlayableDirector* d = PlayOn(R"({ "duration": 2, "tracks": [ { "kind": "engine::ScreenFaderTrack", "name": "Fade", "clips": [
      { "start": 0, "duration": 1, "easeIn": 0.5, "alpha": 1 } ] } ] })", "Fade", group);
  Frames(3);
  EXPECT_TRUE(cover->ActiveSelf());
  EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
  d->Stop();
  EXPECT_EQ(group->alpha, 0);
  EXPECT_FALSE(cover->ActiveSelf());
}

TEST_F(SampleTracks, TimeDilationScalesTimeInItsClipAndGivesItBackAfterASkip) {
  const std::string json = R"({ "duration": 3, "tracks": [ { "kind": "engine::TimeDilationTrack", "name": "Slow", "clips": [
      { "start": 0.25, "duration": 1, "timeScale": 0.25 } ] } ] })";
  // The track acts on the global time scale, so it is bound to no object.
  PlayableDirector* d = PlayOn(json, "Slow", nullptr);
  Frames(3);
  EXPECT_EQ(Time::TimeScale(), 0.25f);
  // The timeline lasts 3 s, so this lands at 2.9, far past the clip's end at 1.25. The track must
  // give the scale back although no frame evaluated that end.
  d->SetTime(d->Duration() - 0.1);  // a skip from inside the clip
  Frames(1);
  EXPECT_EQ(Time::TimeScale(), 1);
  // Outside its clips the track leaves the scale to others (a pause).
  Time::SetTimeScale(0.5f);
  Frames(1);
  EXPECT_EQ(Time::TimeScale(), 0.5f);
  // The second half needs the normal scale to start from, since it expects 1 after its Stop.
  Time::SetTimeScale(1);

  PlayableDirector* again = PlayOn(json, "Slow", nullptr);
  Frames(3);
  again->SetTime(0.5);  // a skip that lands inside the clip, to the end of which the timeline plays on
  Frames(1);
  EXPECT_EQ(Time::TimeScale(), 0.25f);
  again->Stop();
  EXPECT_EQ(Time::TimeScale(), 1);
  // The first director had 0.1 s left after its skip, which the frames run for the second one have
  // used up, so it ended by itself.
  EXPECT_FALSE(d->HasGraph());
}

TEST_F(SampleTracks, ANavigationClipSendsTheAgentToItsDestinationAsItBegins) {
  // The fixture sets up neither physics nor navigation, so this test registers their types and
  // installs both systems before it builds the scene.
  RegisterPhysicsTypes(reflect::Registry::Global());
  RegisterNavTypes(reflect::Registry::Global());
  PhysicsSystem::Install(*rt);
  NavSystem::Install(*rt);
  GameObject* floor = GameObject::Create("Floor");
  // The box is 1 unit thick, so a centre at -0.5 puts its top at y = 0, the height of the walker
  // and the spot. It reaches 10 units each way, which covers the whole walk.
  floor->GetTransform()->SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
  floor->AddComponent<NavMeshSurface>()->cellSize = 0.25f;
  GameObject* walker = GameObject::Create("Walker");
  auto* agent = walker->AddComponent<NavMeshAgent>();
  GameObject* spot = GameObject::Create("Spot");
  spot->GetTransform()->SetPosition({3, 0, 4});
  PlayableDirector* d = Director(Timeline(R"({ "duration": 4, "tracks": [ { "kind": "engine::NavMeshAgentControlTrack", "name": "Walker",
      "clips": [ { "start": 0.25, "duration": 0.25, "destination": "Spot" } ] } ] })"));
  d->references.push_back({"Spot", spot->GetTransform()});
  d->SetGenericBinding("Walker", agent);
  d->Play();
  Frames(2);
  // Both are checked because a path that has been asked for may still be pending. Before the clip
  // starts at 0.25 there must be neither.
  EXPECT_FALSE(agent->HasPath() || agent->PathPending());
  Frames(1);
  // The tolerance of 0.3 is a little more than one 0.25 cell, which leaves room for the
  // destination to be fitted to the mesh.
  EXPECT_TRUE(Near(agent->GetDestination(), {3, 0, 4}, 0.3f));
  // The walk is 5 units long (3, 4, 5). The timeline is over at 4 s, so the agent must keep its
  // destination after the director has stopped too.
  Frames(40);  // 5 s: it walked there on its own, long after its clip
  EXPECT_TRUE(Near(walker->GetTransform()->GetPosition(), {3, 0, 4}, 0.3f));
}

}  // namespace
}  // namespace timelinetest
