#pragma once
// Shared by the interface and touch-controls tests: a fresh Runtime with the input and event systems, a
// screen of known size, and builders for canvases and rectangles made in code.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputTypes.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiTypes.h"

namespace uitest {

/// Records the world callbacks it gets as "<object>.<Callback>".
class MouseProbe : public engine::Behaviour {
 public:
  std::vector<std::string>* events = nullptr;
  void OnMouseDown() override { Mark("OnMouseDown"); }
  void OnMouseDrag() override { Mark("OnMouseDrag"); }
  void OnMouseUp() override { Mark("OnMouseUp"); }

 private:
  void Mark(const char* what) {
    if (events) events->push_back(GetName() + "." + what);
  }
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    engine::Log::SetEchoToStderr(false);
    engine::Screen::SetSize(1280, 720);
    engine::Input::Reset();
    auto& registry = engine::reflect::Registry::Global();
    engine::reflect::RegisterCoreTypes(registry);
    engine::RegisterUiTypes(registry);
    engine::RegisterInputTypes(registry);
    rt = std::make_unique<engine::Runtime>();
    events = &engine::EventSystem::Current();
  }
  ~UiTest() override {
    rt.reset();
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    engine::Log::SetEchoToStderr(true);
  }

  /// A root canvas object (Canvas and RectTransform).
  engine::GameObject* MakeCanvas(const std::string& name = "Canvas", engine::Vec2 reference = {1280, 720}, int order = 0) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->AddComponent<engine::RectTransform>();
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->referenceResolution = reference;
    canvas->sortingOrder = order;
    return go;
  }

  /// A rectangle under `parent`, anchored at the parent's centre unless anchors are given.
  engine::GameObject* MakeRect(engine::GameObject* parent, const std::string& name, engine::Vec2 position,
                               engine::Vec2 size, engine::Vec2 anchorMin = {0.5f, 0.5f},
                               engine::Vec2 anchorMax = {0.5f, 0.5f}) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform()->SetParent(parent->GetTransform(), false);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    return go;
  }

  /// A press and release at `p` (mouse), routed in the next frame, which it runs.
  void Tap(engine::Vec2 p) {
    engine::Input::PointerDown(p);
    engine::Input::PointerUp(p);
    Frame();
  }
  void Frame(double dt = 1.0 / 60) { rt->Frame(dt); }

  std::unique_ptr<engine::Runtime> rt;
  engine::EventSystem* events = nullptr;
};

}  // namespace uitest
