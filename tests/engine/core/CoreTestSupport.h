#pragma once
// Shared by the core tests: a fresh Runtime per case, a probe behaviour that writes every callback it gets
// to one event list, and a subsystem that marks the frame's fixed points in the same list.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"

namespace coretest {

using Events = std::vector<std::string>;

/// The list every probe and marker writes to; owned by the running fixture.
inline Events* g_events = nullptr;

inline void Mark(const std::string& event) {
  if (g_events) g_events->push_back(event);
}

/// Keeps only the events that start with one of `prefixes`.
inline Events Only(const Events& all, std::initializer_list<std::string> prefixes) {
  Events out;
  for (const std::string& e : all)
    for (const std::string& p : prefixes)
      if (e.rfind(p, 0) == 0) {
        out.push_back(e);
        break;
      }
  return out;
}

/// Writes "<label>.<Callback>" for every lifecycle callback. The label is the object's name unless one
/// was given through AddProbe (needed when one object has several probes). Hooks run after the record.
class Probe : public engine::Behaviour {
 public:
  Probe()
      : onAwake(std::exchange(s_nextOnAwake, {})),
        onEnable(std::exchange(s_nextOnEnable, {})),
        m_label(std::exchange(s_nextLabel, std::string())) {}

  std::function<void(Probe&)> onAwake, onEnable, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDisable,
      onDestroy;
  int updates = 0;
  int fixedUpdates = 0;
  float lastFixedDelta = -1;
  float lastUpdateDelta = -1;
  bool lastFixedInStep = false;

  std::string Label() const { return m_label.empty() ? GetName() : m_label; }

  void Awake() override { Run("Awake", onAwake); }
  void OnEnable() override { Run("OnEnable", onEnable); }
  void Start() override { Run("Start", onStart); }
  void Update() override {
    ++updates;
    lastUpdateDelta = engine::Time::DeltaTime();
    Run("Update", onUpdate);
  }
  void FixedUpdate() override {
    ++fixedUpdates;
    lastFixedDelta = engine::Time::DeltaTime();
    lastFixedInStep = engine::Time::InFixedStep();
    Run("FixedUpdate", onFixedUpdate);
  }
  void LateUpdate() override { Run("LateUpdate", onLateUpdate); }
  void OnDisable() override { Run("OnDisable", onDisable); }
  void OnDestroy() override { Run("OnDestroy", onDestroy); }

  static inline std::string s_nextLabel;
  /// Set before AddComponent when a hook must already be there for Awake or OnEnable.
  static inline std::function<void(Probe&)> s_nextOnAwake, s_nextOnEnable;

 private:
  void Run(const char* what, const std::function<void(Probe&)>& hook) {
    Mark(Label() + "." + what);
    if (hook) hook(*this);
  }
  std::string m_label;
};

/// A behaviour with no per-frame callbacks, to host routines.
class Host : public engine::Behaviour {};

inline Probe* AddProbe(engine::GameObject* go, std::string label = {}) {
  Probe::s_nextLabel = std::move(label);
  return go->AddComponent<Probe>();
}

/// Marks the frame's subsystem points.
class Marker : public engine::Subsystem {
 public:
  void BeginFrame() override { Mark("Begin"); }
  void FixedStep(float) override { Mark("Physics"); }
  void AnimationPass(float) override { Mark("Animation"); }
  void CameraPass(float) override { Mark("Camera"); }
  void Draw() override { Mark("Draw"); }
  void EndFrame() override { Mark("End"); }
};

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() {
    engine::Log::SetEchoToStderr(false);
    m_liveAtStart = engine::Object::LiveCount();
    rt = std::make_unique<engine::Runtime>();
    g_events = &events;
  }
  ~CoreTest() override {
    rt.reset();
    g_events = nullptr;
    Probe::s_nextLabel.clear();
    Probe::s_nextOnAwake = {};
    Probe::s_nextOnEnable = {};
    engine::Log::SetEchoToStderr(true);
  }

  /// Runs `count` frames of `dt` seconds each.
  void Frames(int count, double dt = 0.02) {
    for (int i = 0; i < count; ++i) rt->Frame(dt);
  }
  /// Events recorded since the last call, and forgets them.
  Events Take() { return std::exchange(events, {}); }
  /// Like Take, without the FixedUpdate events, for cases about the other callbacks.
  Events TakeNoFixed() {
    Events out;
    for (std::string& e : Take())
      if (e.find(".FixedUpdate") == std::string::npos) out.push_back(std::move(e));
    return out;
  }

  std::size_t m_liveAtStart = 0;
  std::unique_ptr<engine::Runtime> rt;
  Events events;
};

}  // namespace coretest
