#pragma once
// Shared by the timeline tests: a fresh Runtime with the timeline, camera and audio systems and every
// engine type registered, timelines read from JSON written in the test, and a track kind that records
// what the director does to its behaviours.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/CameraTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/fx/FxTypes.h"
#include "engine/reflect/Registry.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TimelineSystem.h"
#include "engine/timeline/TimelineTypes.h"
#include "engine/timeline/TrackKinds.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/TestContent.h"

namespace timelinetest {

using namespace engine;

inline std::vector<std::string>* g_record = nullptr;
inline void Record(std::string what) {
  if (g_record) g_record->push_back(std::move(what));
}

/// A clip that records its calls as "<label> <call> <time>" (time: the clip's local time).
class RecordClipBehaviour final : public PlayableBehaviour {
 public:
  std::string label;
  void OnGraphStart(Playable&) override { Record(label + " start"); }
  void OnGraphStop(Playable&) override { Record(label + " stop"); }
  void OnBehaviourPlay(Playable& p, const FrameData& info) override {
    Record(label + " play " + Num(p.GetTime()) + (info.seek ? " seek" : ""));
  }
  void OnBehaviourPause(Playable& p, const FrameData&) override { Record(label + " pause " + Num(p.GetTime())); }
  void ProcessFrame(Playable& p, const FrameData& info, Object*) override {
    Record(label + " frame " + Num(p.GetTime()) + " w" + Num(info.weight));
  }
  static std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::round(v * 1000) / 1000);
    return text;
  }
};

class RecordClip final : public ClipAsset {
 public:
  std::string label;
  double length = 0;
  std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector&) const override {
    auto b = std::make_unique<RecordClipBehaviour>();
    b->label = label;
    return b;
  }
  double DefaultDuration() const override { return length; }
};

/// Its mixer records the weights of every evaluation: "mix <time> <w0> <w1> ..." and the object bound.
class RecordMixer final : public PlayableBehaviour {
 public:
  void OnGraphStart(Playable&) override { Record("mixer start"); }
  void OnGraphStop(Playable&) override { Record("mixer stop"); }
  void ProcessFrame(Playable& p, const FrameData&, Object* bound) override {
    std::string line = "mix " + RecordClipBehaviour::Num(p.GetTime());
    for (int i = 0; i < p.GetInputCount(); ++i) line += " " + RecordClipBehaviour::Num(p.GetInputWeight(i));
    if (auto* go = dynamic_cast<GameObject*>(bound)) line += " on " + go->GetName();
    Record(line);
  }
};

class RecordTrack final : public TrackAsset {
 public:
  bool mixes = false;  ///< record the mixer too
  std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector&, int) const override {
    if (mixes) return std::make_unique<RecordMixer>();
    return std::make_unique<PlayableBehaviour>();
  }
};

struct TimelineTest : ::testing::Test {
  std::unique_ptr<Runtime> rt;
  oaktest::TempContent content;
  LogCapture log;
  std::vector<std::string> recorded;

  TimelineTest() {
    Log::SetEchoToStderr(false);
    rt = oaktest::MakeRuntime();
    auto& r = reflect::Registry::Global();
    RegisterUiTypes(r);
    RegisterAudioTypes(r);
    RegisterFxTypes(r);
    RegisterAnimTypes(r);
    RegisterCameraTypes(r);
    RegisterRenderTypes(r);
    RegisterTimelineTypes(r);
    r.Record<RecordTrack>("test::RecordTrack").Field("mixes", &RecordTrack::mixes);
    r.Record<RecordClip>("test::RecordClip").Field("label", &RecordClip::label).Field("length", &RecordClip::length);
    TrackKinds::Register<RecordTrack, RecordClip>();
    AudioSystem::Current();
    TimelineSystem::Install(*rt);
    CameraSystem::Install(*rt);
    g_record = &recorded;
  }
  ~TimelineTest() override {
    rt.reset();
    g_record = nullptr;
    Log::SetEchoToStderr(true);
  }

  /// A timeline from its JSON; fails the test on errors.
  std::shared_ptr<TimelineAsset> Timeline(const std::string& json, const std::string& name = "Test") {
    reflect::LoadContext ctx(name);
    auto parsed = Content::ParseJson(json, ctx);
    std::shared_ptr<TimelineAsset> t = parsed ? TimelineAsset::FromJson(name, *parsed, ctx) : nullptr;
    for (const auto& e : ctx.Errors()) ADD_FAILURE() << e.Format();
    return t;
  }
  /// A director on a new object, bound to nothing, not playing.
  PlayableDirector* Director(std::shared_ptr<TimelineAsset> asset, const std::string& name = "Director") {
    GameObject* go = GameObject::Create(name);
    auto* d = go->AddComponent<PlayableDirector>();
    d->playOnAwake = false;
    d->playableAsset = AssetRef<TimelineAsset>(std::move(asset));
    return d;
  }
  void Frames(int count, double dt = 0.125) {
    for (int i = 0; i < count; ++i) rt->Frame(dt);
  }
  std::vector<std::string> Take() { return std::exchange(recorded, {}); }
};

}  // namespace timelinetest
