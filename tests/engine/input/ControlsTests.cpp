// The on-screen controls: what they write to the named axes and buttons, with one or several fingers,
// and that a switched-off rig makes all of them (and the desktop mapping) report nothing.

#include "../ui/UiTestSupport.h"

#include "engine/input/ControlButton.h"
#include "engine/input/DesktopControls.h"
#include "engine/input/InputRig.h"
#include "engine/input/TouchPad.h"
#include "engine/input/VirtualStick.h"
#include "engine/ui/Image.h"
#include "engine/ui/TapObject.h"

using namespace engine;
using namespace uitest;
using ::testing::ElementsAre;

namespace {

// The tests feed touches, pointer moves and keys into Input, run a frame, and then read the axes
// and buttons by name, as game code would. The fixture lays out a stick, a pad and two buttons
// under one rig object, whose component or active state switches them all off together. Input
// given before a frame shows in the values read after it, so each step is input, frame, check.
// Touch positions are in screen pixels, while the sizes and ranges of the controls are in canvas
// units.
class Controls : public UiTest {
 protected:
  Controls() {
    Screen::SetSize(2560, 1440);  // canvas scale 2: drags in pixels are twice the canvas units
    GameObject* canvas = MakeCanvas();
    rigObject = MakeRect(canvas, "Rig", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    rig = rigObject->AddComponent<InputRig>();
    // Positions count from the middle of the screen and double in pixels: 1280 - 400 * 2 = 480 and
    // 720 - 150 * 2 = 420.
    stick = Add<VirtualStick>("Stick", {-400, -150}, {200, 200});     // centre (480, 420)
    pad = Add<TouchPad>("Pad", {300, 0}, {400, 600});                  // right side
    jump = Add<ControlButton>("Jump", {-100, -250}, {80, 80});         // centre (1080, 220)
    pee = Add<ControlButton>("Pee", {100, -250}, {80, 80});
    // The other button is given no name here, yet the tests read it as "Jump".
    pee->buttonName = "Pee";
  }

  // Puts the control under rigObject, which must therefore exist before the first call.
  template <class C>
  C* Add(const std::string& name, Vec2 position, Vec2 size) {
    GameObject* go = MakeRect(rigObject, name, position, size);
    go->AddComponent<Image>();
    return go->AddComponent<C>();
  }

  Vec2 Centre(Component* c) { return *ScreenPointOf(*c->GetGameObject()); }
  Vec2 Axes(const char* x, const char* y) { return {Input::GetAxisRaw(x), Input::GetAxisRaw(y)}; }

  GameObject* rigObject = nullptr;
  InputRig* rig = nullptr;
  VirtualStick* stick = nullptr;
  TouchPad* pad = nullptr;
  ControlButton* jump = nullptr;
  ControlButton* pee = nullptr;
};

TEST_F(Controls, StickWritesItsDeflectionInTheFrameOfTheTouch) {
  stick->deadZone = 0.2f;
  // An offset of 100 pixels is 50 canvas units, half the range. (300, 400) is 500 pixels long, so
  // it is cut to length 1 in the same direction. (20, 20) is about 28 pixels, or 0.14 of the
  // range, under the dead zone of 0.2. The dead zone does not rescale what lies beyond it, or the
  // first case would give 0.375.
  const struct {
    Vec2 offset;  // pixels from the centre; movementRange 100 canvas units is 200 pixels
    Vec2 expected;
  } cases[] = {
      {{100, 0}, {0.5f, 0}}, {{0, -200}, {0, -1}}, {{600, 0}, {1, 0}} /* clamped */,
      {{300, 400}, {0.6f, 0.8f}} /* kept within the circle */, {{20, 20}, {0, 0}} /* dead zone */,
  };
  const Vec2 centre = Centre(stick);
  Input::TouchDown(0, centre);
  Frame();
  // One touch stays down through all the cases, so each result depends on the finger's present
  // distance from the centre and not on the case before.
  for (const auto& c : cases) {
    Input::TouchMove(0, centre + c.offset);
    Frame();
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.expected.x, 1e-5f) << c.offset.x << ", " << c.offset.y;
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), c.expected.y, 1e-5f) << c.offset.x << ", " << c.offset.y;
  }
  Input::TouchMove(0, centre + Vec2(100, 0));
  Frame();
  EXPECT_EQ(stick->knob, nullptr);
  // The finger lifts far to the right, which must not count as a last full deflection.
  Input::TouchUp(0, centre + Vec2(2000, 0));
  Frame();
  EXPECT_EQ(Axes("Horizontal", "Vertical"), Vec2(0, 0)) << "letting go centres it";
}

TEST_F(Controls, StickMovesItsKnobAndOnlyItsAxes) {
  GameObject* knob = MakeRect(stick->GetGameObject(), "Knob", {0, 0}, {60, 60});
  stick->knob = knob->GetComponent<RectTransform>();
  stick->axes = StickAxes::OnlyHorizontal;
  Input::SetAxis("Vertical", 0.25f);  // someone else's value stays
  Input::PointerDown(Centre(stick) + Vec2(100, 100));
  Frame();
  // The finger is also 100 pixels up, but the stick leaves the vertical axis at the value set
  // above.
  EXPECT_EQ(Axes("Horizontal", "Vertical"), Vec2(0.5f, 0.25f));
  // The knob follows the finger along the permitted axis only.
  EXPECT_EQ(*ScreenPointOf(*knob), Centre(stick) + Vec2(100, 0));
  Input::PointerUp({0, 0});
  Frame();
  EXPECT_EQ(*ScreenPointOf(*knob), Centre(stick));
}

TEST_F(Controls, TouchPadWritesEachFramesMovementAndZeroWhenStill) {
  pad->sensitivity = 0.01f;
  const Vec2 start = Centre(pad);
  std::vector<float> mouseX, mouseY;
  // These are offsets from the start, not steps, so a repeated entry is a frame without movement.
  // The horizontal steps are 0, 40, 0, 60 and 0 pixels; 60 pixels are 30 canvas units, which at
  // 0.01 give 0.3.
  const Vec2 moves[] = {{0, 0}, {40, 0}, {40, 0}, {100, -20}, {100, -20}};
  Input::TouchDown(1, start);
  for (Vec2 m : moves) {
    Input::TouchMove(1, start + m);
    Frame();
    mouseX.push_back(Input::GetAxisRaw("Mouse X"));
    mouseY.push_back(Input::GetAxisRaw("Mouse Y"));
  }
  // The finger lifts 100 pixels away from its last place, and that jump must not reach the axis.
  Input::TouchUp(1, start);
  Frame();
  mouseX.push_back(Input::GetAxisRaw("Mouse X"));
  const auto near = [](float v) { return ::testing::FloatNear(v, 1e-6f); };
  EXPECT_THAT(mouseX, ElementsAre(0, near(0.2f), 0, near(0.3f), 0, 0));  // 40 px = 20 canvas units
  EXPECT_THAT(mouseY, ElementsAre(0, 0, 0, near(-0.1f), 0));
}

TEST_F(Controls, ButtonsPressTheirNamedButtonWhileTheStickIsHeldByAnotherFinger) {
  Input::TouchDown(0, Centre(stick) + Vec2(0, 200));
  Frame();
  std::vector<std::string> jumpEdges, peeHeld;
  // Edges last a single frame, so this runs once after each frame from the tap on.
  const auto record = [&] {
    jumpEdges.push_back(std::string(Input::GetButtonDown("Jump") ? "D" : "") + (Input::GetButtonUp("Jump") ? "U" : ""));
    peeHeld.push_back(Input::GetButton("Pee") ? "held" : "-");
  };
  TapObject(*jump->GetGameObject(), 1);
  Frame();
  record();
  PressObject(*pee->GetGameObject(), 2);
  Frame();
  record();
  Frame();
  record();
  ReleaseObject(*pee->GetGameObject(), 2);
  Frame();
  record();
  // The tap goes down and up before one frame, and that frame reports both edges, so a quick tap
  // is not lost.
  EXPECT_THAT(jumpEdges, ElementsAre("DU", "", "", ""));
  EXPECT_THAT(peeHeld, ElementsAre("-", "held", "held", "-"));
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f) << "the stick finger was never disturbed";
}

TEST_F(Controls, SwitchedOffRigReportsNothingAndLetsGoOfWhatWasHeld) {
  DesktopControls::Install();
  Input::TouchDown(0, Centre(stick) + Vec2(200, 0));
  Input::TouchDown(1, Centre(pee));
  Frame();
  ASSERT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  ASSERT_TRUE(Input::GetButton("Pee"));

  rig->SetEnabled(false);  // as a level script does
  // All of this arrives while the rig is off: a moving held finger, a new touch on a button, and
  // two keys that would otherwise drive the vertical axis and Jump.
  Input::TouchMove(0, Centre(stick) + Vec2(-200, 0));
  Input::TouchDown(2, Centre(jump));
  Input::PressKey(KeyCode::W);
  Input::PressKey(KeyCode::Space);
  Frame();
  EXPECT_EQ(Axes("Horizontal", "Vertical"), Vec2(0, 0));
  EXPECT_FALSE(Input::GetButton("Pee"));
  EXPECT_FALSE(Input::GetButton("Jump"));
  // The held button still gets its release edge, so code waiting for the release is not left
  // hanging.
  EXPECT_TRUE(Input::GetButtonUp("Pee"));
  EXPECT_TRUE(events->IsPointerOverInterface()) << "the controls still take the touches from the world";

  // Back on: held fingers count again only from a new press; held keys count at once.
  rig->SetEnabled(true);
  // Finger 0 has been down all along and would give -0.5 if it counted. The vertical 1 comes from
  // W, still held.
  Input::TouchMove(0, Centre(stick) + Vec2(-100, 0));
  Frame();
  EXPECT_EQ(Axes("Horizontal", "Vertical"), Vec2(0, 1));
  // Space went down while the rig was off, yet the press edge comes now, when the button first
  // reads as held.
  EXPECT_TRUE(Input::GetButtonDown("Jump"));

  // The rig's object switched off does the same.
  rigObject->SetActive(false);
  // W and Space are still down here, so the zeros come from the inactive object.
  Frame();
  EXPECT_EQ(Axes("Horizontal", "Vertical"), Vec2(0, 0));
  EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(Controls, DesktopKeysAndMouseDragPlayLikeTheTouchControls) {
  DesktopControls::Install();
  // Opposite keys cancel out, even when one is an arrow and the other a letter. The empty row
  // shows that released keys leave nothing behind.
  const struct {
    std::vector<KeyCode> down;
    Vec2 axes;
  } cases[] = {
      {{KeyCode::W}, {0, 1}}, {{KeyCode::Down}, {0, -1}}, {{KeyCode::A, KeyCode::W}, {-1, 1}},
      {{KeyCode::Left, KeyCode::D}, {0, 0}}, {{}, {0, 0}},
  };
  for (const auto& c : cases) {
    for (KeyCode k : c.down) Input::PressKey(k);
    Frame();
    EXPECT_EQ(Axes("Horizontal", "Vertical"), c.axes);
    // These releases take effect in the next case's frame, together with its own presses.
    for (KeyCode k : c.down) Input::ReleaseKey(k);
  }
  Input::PressKey(KeyCode::LeftShift);
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Run"));

  // A left drag on empty screen turns the camera; one that starts on a control does not.
  Input::PointerDown({1280, 1400});
  Frame();
  Input::PointerMove({1330, 1390});
  Frame();
  EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), 1.0f, 1e-6f);  // 50 px at 0.02 per pixel
  EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), -0.2f, 1e-6f);
  // The pointer is still down but has not moved, so the axes fall back to zero instead of keeping
  // the last drag.
  Frame();
  EXPECT_EQ(Axes("Mouse X", "Mouse Y"), Vec2(0, 0));
  Input::PointerUp({1330, 1390});
  // The new press lands on the jump button, and the drag is judged by where it began, so the 50
  // pixels that gave 1.0 above give nothing here.
  Input::PointerDown(Centre(jump));
  Frame();
  Input::PointerMove(Centre(jump) + Vec2(50, 0));
  Frame();
  EXPECT_EQ(Axes("Mouse X", "Mouse Y"), Vec2(0, 0));
}

}  // namespace
