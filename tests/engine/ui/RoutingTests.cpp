// Which tap target takes a press, what the world gets when the interface does not take it, and the
// press/drag/release/click sequence a target's handler sees.

#include "UiTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/TapObject.h"

using namespace engine;
using namespace uitest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Routing : public UiTest {
 protected:
  Routing() {
    world = GameObject::Create("Crate");
    world->AddComponent<MouseProbe>()->events = &log;
    EventSystem::SetWorldPicker([this](Vec2) { return world; });
  }

  /// A button with an image, whose clicks are written to the log as "<name>.Click".
  Button* MakeButton(GameObject* parent, const std::string& name, Vec2 position, Vec2 size) {
    GameObject* go = MakeRect(parent, name, position, size);
    go->AddComponent<Image>();
    auto* button = go->AddComponent<Button>();
    button->onClick.AddListener([this, name] { log.push_back(name + ".Click"); });
    return button;
  }

  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

  GameObject* world = nullptr;
  std::vector<std::string> log;
};

TEST_F(Routing, TapGoesToTheTopmostTargetUnderThePointer) {
  GameObject* low = MakeCanvas("Low", {1280, 720}, 0);
  GameObject* high = MakeCanvas("High", {1280, 720}, 5);
  Button* back = MakeButton(low, "Back", {0, 0}, {400, 400});
  Button* front = MakeButton(low, "Front", {100, 0}, {200, 200});        // later sibling: over Back
  MakeButton(front->GetGameObject(), "Badge", {0, 0}, {50, 50});       // child: over its parent
  MakeButton(high, "Popup", {-150, 0}, {100, 100});                      // higher sorting order: over all
  (void)back;

  const struct {
    Vec2 point;
    const char* expected;
  } cases[] = {
      {{460, 200}, "Back.Click"},   // only Back is there
      {{820, 440}, "Front.Click"},  // Front and Back
      {{740, 360}, "Badge.Click"},  // Badge, Front and Back
      {{490, 360}, "Popup.Click"},  // Popup and Back
  };
  for (const auto& c : cases) {
    Tap(c.point);
    EXPECT_THAT(TakeLog(), ElementsAre(c.expected)) << c.point.x << ", " << c.point.y;
  }
}

TEST_F(Routing, GroupsThatDoNotBlockLetTapsThroughToWhatLiesBeneath) {
  GameObject* canvas = MakeCanvas();
  GameObject* under = MakeButton(canvas, "Under", {0, 0}, {400, 400})->GetGameObject();
  GameObject* overlay = MakeRect(canvas, "Overlay", {0, 0}, {400, 400});
  auto* group = overlay->AddComponent<CanvasGroup>();
  GameObject* inner = MakeRect(overlay, "Inner", {0, 0}, {400, 400});
  MakeButton(inner, "Over", {0, 0}, {400, 400});

  Tap({640, 360});
  EXPECT_THAT(TakeLog(), ElementsAre("Over.Click"));

  group->blocksRaycasts = false;  // the outer group decides for everything below it
  Tap({640, 360});
  EXPECT_THAT(TakeLog(), ElementsAre("Under.Click"));

  // With nothing blocking any more, the tap reaches the world.
  under->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Tap({640, 360});
  EXPECT_THAT(TakeLog(), ElementsAre("Crate.OnMouseDown", "Crate.OnMouseUp"));
}

TEST_F(Routing, InterfaceTapsNeverReachTheWorldEvenWhenTheyDoNothing) {
  GameObject* canvas = MakeCanvas();
  Button* button = MakeButton(canvas, "Pause", {0, 0}, {200, 200});
  GameObject* label = MakeRect(canvas, "Hint", {0, 200}, {200, 50});
  label->AddComponent<Image>();  // a plain picture: a target without a handler

  const struct {
    const char* what;
    std::function<void()> setUp;
    Vec2 point;
    std::vector<std::string> expected;
  } cases[] = {
      {"a button", [] {}, {640, 360}, {"Pause.Click"}},
      {"a button in a group that is not interactable",
       [&] { canvas->AddComponent<CanvasGroup>()->interactable = false; }, {640, 360}, {}},
      {"a plain picture", [] {}, {640, 560}, {}},
      {"a picture that is no target", [&] { label->GetComponent<Image>()->raycastTarget = false; }, {640, 560},
       {"Crate.OnMouseDown", "Crate.OnMouseUp"}},
      {"a disabled button image", [&] { button->GetGameObject()->GetComponent<Image>()->SetEnabled(false); }, {640, 360},
       {"Crate.OnMouseDown", "Crate.OnMouseUp"}},
      {"empty screen", [] {}, {10, 10}, {"Crate.OnMouseDown", "Crate.OnMouseUp"}},
  };
  for (const auto& c : cases) {
    c.setUp();
    Tap(c.point);
    EXPECT_EQ(TakeLog(), c.expected) << c.what;
  }
}

TEST_F(Routing, WorldObjectGetsDownThenDragEveryLaterHeldFrameThenUp) {
  MakeCanvas();
  Input::PointerDown({10, 10});
  Frame();
  EXPECT_FALSE(events->IsPointerOverInterface());
  Frame();
  Input::PointerMove({30, 10});
  Frame();
  Input::PointerUp({600, 300});  // released elsewhere: still the pressed object's release
  Frame();
  Frame();
  EXPECT_THAT(TakeLog(), ElementsAre("Crate.OnMouseDown", "Crate.OnMouseDrag", "Crate.OnMouseDrag", "Crate.OnMouseUp"));

  EventSystem::SetWorldPicker([](Vec2) { return nullptr; });
  Tap({10, 10});
  EXPECT_THAT(TakeLog(), IsEmpty());
}

TEST_F(Routing, ClickNeedsTheReleaseOverThePressedControlAndPressShowsUntilRelease) {
  GameObject* canvas = MakeCanvas();
  Button* ok = MakeButton(canvas, "Ok", {0, 0}, {200, 200});
  MakeButton(canvas, "Cancel", {300, 0}, {200, 200});

  Input::PointerDown({640, 360});
  Frame();
  EXPECT_EQ(ok->State(), SelectionState::Pressed);
  EXPECT_TRUE(events->IsPointerOverInterface());
  Input::PointerMove({940, 360});
  Input::PointerUp({940, 360});  // let go over Cancel: neither clicks
  Frame();
  EXPECT_EQ(ok->State(), SelectionState::Normal);
  EXPECT_THAT(TakeLog(), IsEmpty());

  // Dragged away and back before letting go: a click.
  Input::PointerDown({640, 360});
  Input::PointerMove({940, 360});
  Frame();
  Input::PointerMove({650, 350});
  Input::PointerUp({650, 350});
  Frame();
  EXPECT_THAT(TakeLog(), ElementsAre("Ok.Click"));
}

TEST_F(Routing, TapObjectPressesAtTheCentreOfTheObjectAndNeedsARectangle) {
  Screen::SetSize(1920, 1080);
  GameObject* canvas = MakeCanvas();
  Button* next = MakeButton(canvas, "Next", {400, -200}, {120, 60});
  Frame();
  EXPECT_EQ(*ScreenPointOf(*next->GetGameObject()), Vec2(960 + 600, 540 - 300));

  ASSERT_TRUE(TapObject(*next->GetGameObject()));
  Frame();
  EXPECT_THAT(TakeLog(), ElementsAre("Next.Click"));

  EXPECT_FALSE(TapObject(*world));
  EXPECT_FALSE(ScreenPointOf(*world).has_value());
  Frame();
  EXPECT_THAT(TakeLog(), IsEmpty());
}

TEST_F(Routing, DropdownOpensOnTapAndTheNextTapChoosesARowOrCloses) {
  GameObject* canvas = MakeCanvas();
  GameObject* go = MakeRect(canvas, "Quality", {0, 100}, {200, 40});
  go->AddComponent<Image>();
  auto* dropdown = go->AddComponent<Dropdown>();
  dropdown->options = {"Low", "Medium", "High"};
  std::vector<int> chosen;
  dropdown->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
  MakeButton(canvas, "Behind", {0, -20}, {400, 60});  // lies under the open list

  Tap({640, 460});
  ASSERT_TRUE(dropdown->IsExpanded());
  EXPECT_TRUE(events->IsPointerOverInterface());
  const Rect high = dropdown->OptionScreenRect(2);  // rows of 40 below the drop-down
  EXPECT_EQ(high, (Rect{{540, 320}, {740, 360}}));
  Tap(high.Center());
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_THAT(chosen, ElementsAre(2));
  EXPECT_THAT(TakeLog(), IsEmpty()) << "the open list took the tap";

  Tap({640, 460});
  Tap({10, 10});  // outside: closes, chooses nothing, and the world does not hear of it
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_THAT(chosen, ElementsAre(2));
  EXPECT_THAT(TakeLog(), IsEmpty());
}

}  // namespace
