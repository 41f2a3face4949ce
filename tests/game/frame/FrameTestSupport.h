#pragma once
// Shared by the game's frame and story tests: a fresh Runtime per case with the engine's subsystems and
// every type registered, stored preferences in memory, a log capture, a throw-away content folder, and a
// list of what happened that test components write to.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/app/Prefs.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/reflect/Registry.h"
#include "engine/input/Input.h"
#include "engine/input/InputTypes.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "tests/support/Probe.h"
#include "tests/support/TestContent.h"

namespace gametest {

using Events = std::vector<std::string>;

/// What test components recorded, in order; owned by the running fixture.
inline Events* g_events = nullptr;
inline void Mark(std::string event) {
  if (g_events) g_events->push_back(std::move(event));
}

class GameTest : public ::testing::Test {
 protected:
  GameTest() {
    engine::Log::SetEchoToStderr(false);
    // The types and subsystems a game run has, made in the app's order (scenes last).
    auto& registry = engine::reflect::Registry::Global();
    engine::reflect::RegisterCoreTypes(registry);
    engine::Template::RegisterKind();
    engine::RegisterInputTypes(registry);
    engine::RegisterUiTypes(registry);
    engine::RegisterTweenTypes(registry);
    engine::RegisterAudioTypes(registry);
    engine::RegisterPhysicsTypes(registry);
    engine::RegisterAnimTypes(registry);
    game::RegisterGameTypes(registry);
    oaktest::RegisterProbeTypes();
    engine::Input::Reset();
    rt = std::make_unique<engine::Runtime>();
    engine::InputSystem::Current();
    engine::EventSystem::Current();
    engine::TweenSystem::Current();
    engine::AudioSystem::Current();
    engine::PhysicsSystem::Install(*rt);
    engine::Assets::Current();
    engine::SceneManager::Current();
    engine::Prefs::OpenInMemory();
    g_events = &events;
  }
  ~GameTest() override {
    rt.reset();
    engine::Prefs::Close();
    g_events = nullptr;
    engine::Log::SetEchoToStderr(true);
  }

  void Frames(int count, double dt = 0.02) {
    for (int i = 0; i < count; ++i) rt->Frame(dt);
  }
  /// Events recorded since the last call, and forgets them.
  Events Take() { return std::exchange(events, {}); }
  engine::Scene* Load(const std::string& name) {
    return engine::SceneManager::Current().LoadNow(name, engine::LoadSceneMode::Single);
  }

  /// The info lines logged so far (the game's own texts; warnings and errors left out).
  std::vector<std::string> InfoLines() const {
    std::vector<std::string> out;
    for (const engine::LogLine& line : log.Lines())
      if (line.level == engine::LogLevel::Info) out.push_back(line.text);
    return out;
  }

  engine::LogCapture log;
  oaktest::TempContent content;
  std::unique_ptr<engine::Runtime> rt;
  Events events;
};

}  // namespace gametest
