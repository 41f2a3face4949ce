// Named axes and buttons, keys and the primary pointer: when a press counts as down, held and up.

#include "../ui/UiTestSupport.h"

using namespace engine;
using namespace uitest;
using ::testing::ElementsAre;

namespace {

using InputState = UiTest;

/// "D" down this frame, "H" held, "U" up this frame, "-" nothing, per frame.
std::string Edges(bool down, bool held, bool up) {
  std::string s;
  if (down) s += "D";
  if (held) s += "H";
  if (up) s += "U";
  return s.empty() ? "-" : s;
}

TEST_F(InputState, PressesAreDownOnlyInTheirFrameAndUpOnlyInTheirs) {
  // Per frame: what is fed before it, then what the button, the key and the mouse read in it.
  struct Step {
    const char* feed;  // p: press, r: release
    const char* expected;
  } const steps[] = {
      {"", "-"}, {"p", "DH"}, {"", "H"}, {"p", "H"} /* pressing what is held changes nothing */,
      {"r", "U"}, {"", "-"}, {"pr", "DU"} /* a tap inside one frame */, {"", "-"}, {"r", "-"},
  };
  std::vector<std::string> button, key, mouse;
  for (const Step& s : steps) {
    for (const char* c = s.feed; *c; ++c) {
      if (*c == 'p') {
        Input::PressButton("Jump");
        Input::PressKey(KeyCode::Space);
        Input::PointerDown({5, 5});
      } else {
        Input::ReleaseButton("Jump");
        Input::ReleaseKey(KeyCode::Space);
        Input::PointerUp({5, 5});
      }
    }
    Frame();
    button.push_back(Edges(Input::GetButtonDown("Jump"), Input::GetButton("Jump"), Input::GetButtonUp("Jump")));
    key.push_back(Edges(Input::GetKeyDown(KeyCode::Space), Input::GetKey(KeyCode::Space), Input::GetKeyUp(KeyCode::Space)));
    mouse.push_back(Edges(Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)));
    EXPECT_EQ(button.back(), s.expected) << "frame " << button.size();
  }
  EXPECT_EQ(key, button);
  EXPECT_EQ(mouse, button);
  EXPECT_FALSE(Input::GetButton("Attack"));  // never fed
}

TEST_F(InputState, RawAxesAreClampedAndSmoothedAxesMoveAtTheirSensitivity) {
  Input::SetAxisSensitivity("Horizontal", 3);  // units per second
  Input::SetAxis("Horizontal", 5);             // clamped to 1
  Input::SetAxis("Vertical", std::numeric_limits<float>::quiet_NaN());
  std::vector<float> raw, smoothed;
  for (int i = 0; i < 4; ++i) {
    Frame(0.1);
    raw.push_back(Input::GetAxisRaw("Horizontal"));
    smoothed.push_back(Input::GetAxis("Horizontal"));
  }
  EXPECT_THAT(raw, ElementsAre(1, 1, 1, 1));
  EXPECT_NEAR(smoothed[0], 0.3f, 1e-5f);
  EXPECT_NEAR(smoothed[1], 0.6f, 1e-5f);
  EXPECT_NEAR(smoothed[2], 0.9f, 1e-5f);
  EXPECT_FLOAT_EQ(smoothed[3], 1.0f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f) << "NaN reads as centred";
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputState, FeedingDuringTheInputPassCountsInThatFrameWithOneSmoothingStep) {
  Input::SetAxisSensitivity("Vertical", 2);
  Input::PointerDown({5, 5});
  Frame(0.1);
  // What an on-screen control does while the event system routes: feed, then apply.
  Input::SetAxis("Vertical", 1);
  Input::PressButton("Attack");
  Input::PointerUp({5, 5});
  InputSystem::Current().ApplyPending();
  InputSystem::Current().ApplyPending();  // applying again does not step the smoothing again
  EXPECT_TRUE(Input::GetButtonDown("Attack"));
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.2f, 1e-5f);
  EXPECT_TRUE(Input::GetMouseButton(0)) << "pointer events wait for the next frame";
  Frame(0.1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetButtonDown("Attack"));
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.4f, 1e-5f);
}

TEST_F(InputState, TheFirstFingerDrivesThePrimaryPointer) {
  Input::TouchDown(3, {100, 100});
  Input::TouchDown(4, {900, 100});  // a second finger: not the primary pointer
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), Vec2(100, 100));
  ASSERT_EQ(Input::PointerEvents().size(), 2u);
  EXPECT_TRUE(Input::PointerEvents()[0].primary);
  EXPECT_FALSE(Input::PointerEvents()[1].primary);

  Input::TouchMove(4, {950, 100});
  Input::TouchMove(3, {120, 100});
  Input::TouchUp(3, {120, 100});
  Frame();
  EXPECT_EQ(Input::MousePosition(), Vec2(120, 100));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // Finger 4 is still down, so a new finger is not primary until all are up.
  Input::TouchDown(5, {500, 500});
  Input::TouchUp(9, {0, 0});  // a finger that is not down means nothing
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));
  ASSERT_EQ(Input::PointerEvents().size(), 1u);
  EXPECT_FALSE(Input::PointerEvents()[0].primary);
}

TEST_F(InputState, KeyNamesReadBothWays) {
  for (KeyCode k : {KeyCode::Space, KeyCode::W, KeyCode::Alpha7, KeyCode::F12, KeyCode::LeftShift})
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
  EXPECT_EQ(KeyFromName("Spacebar"), KeyCode::None);
}

}  // namespace
