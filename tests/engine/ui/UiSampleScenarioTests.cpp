// The shipped interface sample played headless by the autoplay driver from its script: every change of
// what the screen shows is recorded frame by frame and compared with what the taps should have done.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "app/Autoplay.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputTypes.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TapObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// One line per change of the sample's visible state.
std::string Describe(Text& status, CanvasGroup& panel, Image& meter) {
  std::ostringstream s;
  // Position and alpha must both be at their end, so a panel that has arrived but is still fading
  // counts as moving. The positions are compared exactly, which needs the tween to finish on its
  // exact end value.
  const bool shown = panel.alpha >= 1 && panel.GetGameObject()->GetComponent<RectTransform>()->anchoredPosition == Vec2(0, 40);
  const bool hidden = panel.alpha <= 0 && panel.GetGameObject()->GetComponent<RectTransform>()->anchoredPosition == Vec2(0, -800);
  // Rounding to thousandths keeps float noise from making extra lines: 0.0250001 and 0.025 both
  // print as 0.025.
  s << status.text << " | panel " << (shown ? "shown" : hidden ? "hidden" : "moving") << " | meter "
    << std::round(meter.FillAmount() * 1000) / 1000;
  return s.str();
}

TEST(UiSampleScenario, TheScriptOpensThePanelSetsTheMeterAndClosesThePanel) {
  Log::SetEchoToStderr(false);
  // Capturing starts before anything is loaded, so the check for no errors at the end covers
  // loading as well as play.
  LogCapture log;
  Screen::SetSize(1280, 720);
  Input::Reset();
  auto& registry = reflect::Registry::Global();
  // The types are registered before the scene loads, because the data names its components by
  // type.
  reflect::RegisterCoreTypes(registry);
  RegisterUiTypes(registry);
  RegisterInputTypes(registry);
  RegisterTweenTypes(registry);
  Content::SetRoot(OAK_CONTENT_DIR);
  oak::AutoplayDriver::SetInterfaceTapper([](GameObject& go) { return TapObject(go); });
  {
    // The inner block ends the Runtime, and the driver it owns, before the static tapper is
    // cleared below.
    Runtime rt;
    EventSystem::Current();
    Assets::Current();
    TweenSystem::Current();
    SceneManager::Current();
    ASSERT_TRUE(SceneManager::Current().LoadNow("UiSample", LoadSceneMode::Single));
    std::vector<reflect::LoadError> errors;
    auto driver = oak::AutoplayDriver::FromFile(std::string(OAK_CONTENT_DIR) + "/ui/UiSample.autoplay.json", errors);
    ASSERT_TRUE(driver) << (errors.empty() ? "" : errors[0].Format());
    // The Runtime takes ownership here. `driver` is empty afterwards and `script` is valid only
    // while rt lives.
    oak::AutoplayDriver* script = rt.AddSubsystem(std::move(driver));

    auto* status = GameObject::Find("Status")->GetComponent<Text>();
    auto* panel = GameObject::Find("Panel")->GetComponent<CanvasGroup>();
    auto* meter = GameObject::Find("Meter")->GetComponent<Image>();
    auto* slider = GameObject::Find("Volume")->GetComponent<Slider>();
    // Starts with the state before the first frame, so seen.back() in the loop has something to
    // compare with.
    std::vector<std::string> seen{Describe(*status, *panel, *meter)};
    std::vector<float> sliderValues;
    // At 60 frames a second this allows 10 s, so a script that never ends fails the test instead
    // of hanging it.
    for (int frame = 0; frame < 600 && !script->EndRequested() && !script->Failed(); ++frame) {
      rt.Frame(1.0 / 60);
      const std::string now = Describe(*status, *panel, *meter);
      // Only changes are kept: a 0.4 s tween lasts about 24 frames but adds a single "moving"
      // line.
      if (now != seen.back()) seen.push_back(now);
      if (sliderValues.empty() || sliderValues.back() != slider->value) sliderValues.push_back(slider->value);
    }
    EXPECT_TRUE(script->EndRequested()) << script->Failure();
    // The status text changes before the panel leaves its place, both on opening and on closing,
    // so each has a line with the new text and the old panel state.
    EXPECT_THAT(seen, ElementsAre("Ready | panel hidden | meter 0",
                                  "Panel open | panel hidden | meter 0",  // the tween takes its start this frame
                                  "Panel open | panel moving | meter 0",  // and runs 0.4 s
                                  "Panel open | panel shown | meter 0",
                                  "Panel open | panel shown | meter 0.5",    // tapped in the middle
                                  "Panel open | panel shown | meter 0.025",  // pressed near its left end
                                  "Panel open | panel shown | meter 1",      // dragged past its right end
                                  "Panel closed | panel shown | meter 1",
                                  "Panel closed | panel moving | meter 1",
                                  "Panel closed | panel hidden | meter 1"));
    // These are compared unrounded. No value lies between 0.025 and 1, so the drag must reach the
    // end in one step.
    EXPECT_THAT(sliderValues, ElementsAre(0, 0.5f, 0.025f, 1));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
  }
  // The tapper is static and would otherwise stay set for tests that run later in the same
  // process.
  oak::AutoplayDriver::SetInterfaceTapper(nullptr);
  Log::SetEchoToStderr(true);
}

}  // namespace
