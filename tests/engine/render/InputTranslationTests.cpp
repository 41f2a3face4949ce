// The window's translation of device events into the input kit's terms, and the overlay's frame counts.

#include <gtest/gtest.h>

#include "engine/render/FrameStats.h"
#include "engine/render/SdlInput.h"

using namespace engine;

namespace {

// Two device keys can share one code: the Back key joins Escape, and keypad Enter counts as
// Return. A key without a counterpart gives None, as F13 does; right shift does too, although left
// shift has a code.
TEST(InputTranslation, KeysAreNamedByTheirPlaceOnTheKeyboard) {
  const std::pair<SDL_Scancode, KeyCode> cases[] = {
      {SDL_SCANCODE_A, KeyCode::A},           {SDL_SCANCODE_Z, KeyCode::Z},         {SDL_SCANCODE_W, KeyCode::W},
      {SDL_SCANCODE_1, KeyCode::Alpha1},      {SDL_SCANCODE_9, KeyCode::Alpha9},    {SDL_SCANCODE_0, KeyCode::Alpha0},
      {SDL_SCANCODE_F1, KeyCode::F1},         {SDL_SCANCODE_F12, KeyCode::F12},     {SDL_SCANCODE_SPACE, KeyCode::Space},
      {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift}, {SDL_SCANCODE_LEFT, KeyCode::Left}, {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
      {SDL_SCANCODE_AC_BACK, KeyCode::Escape}, {SDL_SCANCODE_KP_ENTER, KeyCode::Return},
      {SDL_SCANCODE_F13, KeyCode::None},      {SDL_SCANCODE_RSHIFT, KeyCode::None},
  };
  for (const auto& [scancode, key] : cases) EXPECT_EQ(KeyFromScancode(scancode), key) << SDL_GetScancodeName(scancode);
}

// A window point counts down from the top and stands for a pixel, so the result is that pixel's
// centre. At (10, 20) with a doubled drawable, x is 10.5 * 2 = 21 and y is 1440 - 20.5 * 2 = 1399.
TEST(InputTranslation, WindowPointsBecomeScreenPixelsFromTheBottomLeft) {
  const Vec2 window(1280, 720);
  EXPECT_EQ(WindowToScreen(0, 0, window, window), Vec2(0.5f, 719.5f)) << "the top left pixel";
  EXPECT_EQ(WindowToScreen(1279, 719, window, window), Vec2(1279.5f, 0.5f)) << "the bottom right pixel";
  // A drawable twice the window's size (a high-density display) doubles the pixels.
  EXPECT_EQ(WindowToScreen(10, 20, window, window * 2.0f), Vec2(21, 1440 - 41));
  // Finger positions are fractions of the window, so no half pixel is added: (0.25, 0.75) gives
  // 0.25 * 1280 = 320 and (1 - 0.75) * 720 = 180. Values outside 0 to 1 are clamped before the
  // flip, which takes y = -1 to the top edge.
  EXPECT_EQ(FingerToScreen(0, 0, window), Vec2(0, 720));
  EXPECT_EQ(FingerToScreen(0.25f, 0.75f, window), Vec2(320, 180));
  EXPECT_EQ(FingerToScreen(1.5f, -1, window), Vec2(1280, 720)) << "kept on the screen";
}

TEST(InputTranslation, FingersGetTheLowestFreeNumber) {
  FingerNumbers fingers;
  EXPECT_EQ(fingers.Down(9001), 0);
  EXPECT_EQ(fingers.Down(42), 1);
  EXPECT_EQ(fingers.Down(9001), 0) << "a finger already down keeps its number";
  EXPECT_EQ(fingers.Up(9001), 0);
  EXPECT_EQ(fingers.Find(9001), -1);
  EXPECT_EQ(fingers.Down(7), 0) << "the freed number is taken again";
  // Finger 42 still holds 1 and finger 7 has taken 0, so the next free number is 2. That leaves
  // 42, 7 and 8 held at the end.
  EXPECT_EQ(fingers.Down(8), 2);
  EXPECT_EQ(fingers.Up(12345), -1) << "a finger that never went down";
  EXPECT_EQ(fingers.Held().size(), 3u);
}

TEST(FrameStatsTest, AveragesTheLastFramesAndKeepsTheLongest) {
  FrameStats stats;
  EXPECT_EQ(stats.FramesPerSecond(), 0);
  for (int i = 0; i < 10; ++i) stats.Add(0.02);
  stats.Add(0.07);
  // Ten frames of 20 ms and one of 70 ms average 270 / 11, about 24.5 ms.
  EXPECT_NEAR(stats.AverageMilliseconds(), (10 * 20.0 + 70) / 11, 1e-9);
  EXPECT_NEAR(stats.LongestMilliseconds(), 70, 1e-9);
  // Adding a full window of kFrames pushes out every earlier frame, the 70 ms one included, so the
  // longest has to come down again as well.
  for (std::size_t i = 0; i < FrameStats::kFrames; ++i) stats.Add(0.01);
  EXPECT_NEAR(stats.FramesPerSecond(), 100, 1e-6) << "older frames drop out";
  EXPECT_NEAR(stats.LongestMilliseconds(), 10, 1e-9);
}

}  // namespace
