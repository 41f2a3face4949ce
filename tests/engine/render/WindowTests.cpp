// The game in a real window (run under Xvfb with Mesa's software renderer): what a player sees in the
// screenshots, and the window's device events reaching the game. These cases need a display; ctest runs
// this program under xvfb-run.

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "Picture.h"
#include "app/Autoplay.h"
#include "app/GameRun.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/fx/PostProcessProfile.h"
#include "engine/fx/PostProcessVolume.h"
#include "engine/input/Input.h"
#include "engine/render/GameWindow.h"
#include "engine/render/PostEffects.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Screen.h"
#include "tests/support/RunCommand.h"

using oaktest::Picture;
using oaktest::Rgb;

namespace {

std::filesystem::path TempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("oak-window-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

oak::RunOptions WindowRun(const std::string& scene, const std::filesystem::path& data) {
  oak::RunOptions o;
  o.headless = false;
  o.contentDir = OAK_CONTENT_DIR;
  o.dataDir = data.string();
  o.scene = scene;
  return o;
}

bool Red(Rgb p) { return p.r > 140 && p.g < 90 && p.b < 90; }
bool Green(Rgb p) { return p.g > p.r + 30 && p.g > p.b + 30; }
bool Yellow(Rgb p) { return p.r > 150 && p.g > 120 && p.b < 90 && std::abs(p.r - p.g) < 60; }
bool Magenta(Rgb p) { return p.r > 100 && p.b > 100 && p.g < 60 && std::abs(p.r - p.b) < 40; }

// Mean x of the pixels that match, in a band of rows; -1 when none do.
double MeanX(const Picture& p, int y0, int y1, bool (*match)(Rgb)) {
  double sum = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < p.Width(); ++x)
      if (match(p.At(x, y))) {
        sum += x;
        ++n;
      }
  return n ? sum / n : -1;
}

// Steps the run until `done` holds or `frames` frames passed.
bool StepUntil(oak::GameRun& run, int frames, const std::function<bool()>& done) {
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    if (!run.Step()) return done();
  }
  return done();
}

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

void PushMouse(Uint32 type, int x, int yFromTop) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = yFromTop;
  Push(e);
}

void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.pressure = 1;
  Push(e);
}

void PushKey(Uint32 type, SDL_Scancode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = key;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  Push(e);
}

void PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  Push(e);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetEchoToStderr(false); }
  void TearDown() override { engine::Log::SetEchoToStderr(true); }
  engine::LogCapture log;
};

TEST_F(WindowTest, ThePlayedLevelShowsItsSceneHudAndTheStickMovingThePupil) {
  const auto dir = TempDir("level");
  oak::RunOptions o = WindowRun("WindowSample", dir / "data");
  o.autoplay = std::string(OAK_CONTENT_DIR) + "/autoplay/window-sample.json";
  oak::GameRun run(o);
  ASSERT_TRUE(run.Start());
  ASSERT_NE(run.Window(), nullptr);
  engine::RenderSystem* renderer = run.Window()->Renderer();
  const std::string before = (dir / "before.png").string(), after = (dir / "after.png").string();
  renderer->RequestScreenshot(before, 0.5);
  renderer->RequestScreenshot(after, 3.3);
  while (run.Step()) {
  }
  ASSERT_TRUE(run.Driver()->EndRequested()) << run.Driver()->Failure();
  EXPECT_TRUE(log.Contains("Button taps 1"));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);

  const Picture first = Picture::Load(before), last = Picture::Load(after);
  ASSERT_EQ(first.Width(), 1280);
  ASSERT_EQ(first.Height(), 720);
  ASSERT_EQ(last.Width(), 1280);
  EXPECT_GT(first.DistinctColours(), 200) << "a blank or flat picture";

  // The sky is the camera's background, unlit; the grass fills the bottom; the sun lights the ball.
  EXPECT_GT(first.Count(800, 520, 1100, 570, oaktest::Near({0x8C, 0xC4, 0xF0}, 2)), 14000);
  EXPECT_GT(first.Count(300, 0, 980, 60, Green), 38000);
  EXPECT_GT(first.CountAll(Red), 3000);
  EXPECT_GT(first.CountAll(Yellow), 3000);
  // Nothing inactive or with its renderer off is drawn.
  EXPECT_EQ(first.CountAll(Magenta), 0);

  // The mission panel sits in the top left corner (24 px in, 440 x 110), in its own colour; the button
  // in the bottom right.
  const auto panel = oaktest::Near({0x28, 0x34, 0x50}, 3);
  EXPECT_GT(first.Count(200, 650, 440, 685, panel), 0.95 * 240 * 35);
  EXPECT_EQ(first.Count(0, 0, 1280, 560, panel), 0);
  EXPECT_GT(first.Count(1020, 60, 1060, 120, oaktest::Near({0x3C, 0x78, 0xD8}, 3)), 0.95 * 40 * 60);

  // Pushing the stick to the right walked the pupil (the yellow capsule) to the right.
  const double x0 = MeanX(first, 250, 440, Yellow), x1 = MeanX(last, 250, 440, Yellow);
  EXPECT_GT(x0, 0);
  EXPECT_GT(x1, x0 + 80);
  std::filesystem::remove_all(dir);
}

TEST_F(WindowTest, MouseTouchKeysAndWindowEventsReachTheGame) {
  const auto dir = TempDir("input");
  oak::GameRun run(WindowRun("WindowSample", dir / "data"));
  ASSERT_TRUE(run.Start());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(run.Step());
  const auto logged = [&](const char* line) { return [&, line] { return log.Contains(line); }; };

  // A mouse click on the "Tap me" button (centre (1120, 90) from the bottom, y 630 from the top).
  PushMouse(SDL_MOUSEBUTTONDOWN, 1120, 630);
  ASSERT_TRUE(run.Step());
  PushMouse(SDL_MOUSEBUTTONUP, 1120, 630);
  EXPECT_TRUE(StepUntil(run, 10, logged("Button taps 1")));
  // A click on the ball in the world goes through the camera ray to its collider.
  PushMouse(SDL_MOUSEBUTTONDOWN, 640, 720 - 373);
  ASSERT_TRUE(run.Step());
  PushMouse(SDL_MOUSEBUTTONUP, 640, 720 - 373);
  EXPECT_TRUE(StepUntil(run, 10, logged("Ball taps 1")));
  // A click on empty grass hits nothing.
  PushMouse(SDL_MOUSEBUTTONDOWN, 640, 700);
  ASSERT_TRUE(run.Step());
  PushMouse(SDL_MOUSEBUTTONUP, 640, 700);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(run.Step());
  EXPECT_EQ(log.Count("Ball taps 2"), 0);

  // Two fingers at once: one pushes the stick right, the other holds the Jump button.
  PushFinger(SDL_FINGERDOWN, 501, 150.0f / 1280, 1 - 150.0f / 720);
  PushFinger(SDL_FINGERDOWN, 502, (1280 - 140.0f) / 1280, 1 - 260.0f / 720);
  ASSERT_TRUE(run.Step());
  PushFinger(SDL_FINGERMOTION, 501, 230.0f / 1280, 1 - 150.0f / 720);
  ASSERT_TRUE(run.Step());
  ASSERT_TRUE(run.Step());
  EXPECT_GT(engine::Input::GetAxisRaw("Horizontal"), 0.9f);
  EXPECT_TRUE(engine::Input::GetButton("Jump"));
  PushFinger(SDL_FINGERUP, 501, 230.0f / 1280, 1 - 150.0f / 720);
  PushFinger(SDL_FINGERUP, 502, (1280 - 140.0f) / 1280, 1 - 260.0f / 720);
  ASSERT_TRUE(run.Step());
  ASSERT_TRUE(run.Step());
  EXPECT_EQ(engine::Input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_FALSE(engine::Input::GetButton("Jump"));

  // Keys by their place: D walks right through the desktop mapping; F3 shows the overlay.
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_D);
  ASSERT_TRUE(run.Step());
  ASSERT_TRUE(run.Step());
  EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::D));
  EXPECT_EQ(engine::Input::GetAxisRaw("Horizontal"), 1.0f);
  PushKey(SDL_KEYUP, SDL_SCANCODE_D);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_F3);
  ASSERT_TRUE(run.Step());
  EXPECT_TRUE(run.Window()->Renderer()->OverlayShown());
  // F12 writes a screenshot into the data folder.
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_F12);
  ASSERT_TRUE(run.Step());
  ASSERT_TRUE(run.Step());
  EXPECT_EQ(Picture::Load((dir / "data" / "screenshots" / "screenshot-001.png").string()).Width(), 1280);

  // A smaller window: the interface scales down from its reference resolution, the button with it.
  SDL_SetWindowSize(run.Window()->GetWindow().Handle(), 640, 360);
  EXPECT_TRUE(StepUntil(run, 30, [] { return engine::Screen::Width() == 640; }));
  ASSERT_TRUE(run.Step());
  run.Window()->Renderer()->DrawFrame();  // read before it is shown: a shown frame's buffer is undefined
  int width = 0, height = 0;
  const std::vector<std::uint8_t> pixels = run.Window()->Renderer()->ReadPixels(width, height);
  ASSERT_EQ(height, 360);
  const auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
  };
  EXPECT_TRUE(oaktest::Near({0x3C, 0x78, 0xD8}, 3)(at(520, 45))) << "the button, half size, near the corner";
  EXPECT_TRUE(oaktest::Near({0x8C, 0xC4, 0xF0}, 2)(at(450, 280))) << "the sky";

  // Minimising pauses the game and restoring brings it back, as the application's notices; so do focus
  // changes. A press that the focus change interrupts is let go without counting as a tap.
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  ASSERT_TRUE(run.Step());
  EXPECT_TRUE(engine::Application::IsPaused());
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  ASSERT_TRUE(run.Step());
  EXPECT_FALSE(engine::Application::IsPaused());
  PushMouse(SDL_MOUSEBUTTONDOWN, 1120, 630);
  ASSERT_TRUE(run.Step());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_TRUE(run.Step());
  ASSERT_TRUE(run.Step());
  EXPECT_TRUE(engine::Application::IsPaused());
  EXPECT_FALSE(engine::Input::GetMouseButton(0));
  EXPECT_EQ(log.Count("Button taps 2"), 0);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(run.Step());
  EXPECT_FALSE(engine::Application::IsPaused());

  // Closing the window ends the run.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_TRUE(StepUntil(run, 5, [] { return engine::Application::QuitRequested(); }));
  EXPECT_FALSE(run.Step());
  std::filesystem::remove_all(dir);
}

TEST_F(WindowTest, PostEffectsColourTheSceneButNotTheInterface) {
  const auto dir = TempDir("post");
  oak::GameRun run(WindowRun("WindowSample", dir / "data"));
  ASSERT_TRUE(run.Start());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(run.Step());
  engine::RenderSystem* renderer = run.Window()->Renderer();
  const auto capture = [&](engine::PostEffects effects) {
    renderer->SetPostEffectsSource([effects] { return effects; });
    renderer->DrawFrame();
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels = renderer->ReadPixels(width, height);
    return [pixels = std::move(pixels), width](int x, int y) {
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
      return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
  };
  const auto sky = oaktest::Near({0x8C, 0xC4, 0xF0}, 2);
  const auto button = oaktest::Near({0x3C, 0x78, 0xD8}, 3);

  const auto plain = capture({});
  EXPECT_TRUE(sky(plain(900, 560)));
  engine::PostEffects grey;
  grey.saturation = 0;
  const auto greyed = capture(grey);
  const Rgb g = greyed(900, 560);
  EXPECT_LE(std::max({g.r, g.g, g.b}) - std::min({g.r, g.g, g.b}), 2) << "no colour left in the sky";
  EXPECT_TRUE(button(greyed(1040, 90))) << "the interface is drawn after the pass";
  engine::PostEffects dark;
  dark.exposure = -1;
  EXPECT_NEAR(capture(dark)(900, 560).b, 0xF0 / 2, 2) << "one stop down halves the light";
  engine::PostEffects vignette;
  vignette.vignette = 1;
  const auto framed = capture(vignette);
  EXPECT_LT(framed(5, 600).b, 0xF0 / 2) << "the vignette darkens the edge";
  EXPECT_GT(framed(640, 600).b, 0xF0 - 20) << "and leaves the middle";
  engine::PostEffects flat;
  flat.contrast = -1;
  EXPECT_TRUE(oaktest::Near({0x80, 0x80, 0x80}, 2)(capture(flat)(900, 560))) << "no contrast leaves mid grey";
  engine::PostEffects glow;
  glow.bloom = 1;
  glow.bloomThreshold = 0.5f;
  EXPECT_GT(capture(glow)(900, 560).r, 0x8C + 15) << "the bright sky glows";

  // Without a source of its own the pass takes the look of the volumes at the camera.
  auto profile = std::make_shared<engine::PostProcessProfile>();
  profile->settings.saturation = 0;
  profile->overrides = engine::PostProcessProfile::kSaturation;
  auto* volume = engine::GameObject::Create("Look")->AddComponent<engine::PostProcessVolume>();
  volume->sharedProfile = engine::AssetRef<engine::PostProcessProfile>(profile);
  ASSERT_TRUE(run.Step());
  renderer->SetPostEffectsSource(nullptr);
  renderer->DrawFrame();
  int width = 0, height = 0;
  const std::vector<std::uint8_t> pixels = renderer->ReadPixels(width, height);
  const std::size_t i = (560 * static_cast<std::size_t>(width) + 900) * 4;
  EXPECT_LE(std::max({pixels[i], pixels[i + 1], pixels[i + 2]}) - std::min({pixels[i], pixels[i + 1], pixels[i + 2]}), 2);
  std::filesystem::remove_all(dir);
}

using Result = oaktest::CommandResult;

Result Oakrill(const std::string& args) { return oaktest::RunCommand(std::string(OAKRILL_BINARY) + " " + args); }

TEST(WindowCommand, ScreenshotOfTheInterfaceSampleShowsTheOpenPanelWhereItBelongs) {
  const auto dir = TempDir("cli");
  const std::string shot = (dir / "ui.png").string();
  const std::string common = std::string("--content ") + OAK_CONTENT_DIR + " --data-dir " + (dir / "data").string() +
                             " --scene UiSample --autoplay " + OAK_CONTENT_DIR + "/autoplay/ui-sample-window.json";
  // After the slider was dragged to its end (1.8 s), before the panel is closed (4.8 s).
  const Result r = Oakrill(common + " --screenshot " + shot + " --at 3.3");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("screenshot: " + shot), std::string::npos) << r.output;
  const Picture p = Picture::Load(shot);
  ASSERT_EQ(p.Width(), 1280) << r.output;
  // The panel (600 x 400, centre (640, 400)) on the background, the meter filled green across it.
  const auto panel = oaktest::Near({0x2C, 0x34, 0x46}, 3);
  const auto background = oaktest::Near({0x1E, 0x24, 0x30}, 3);
  EXPECT_GT(p.Count(350, 220, 430, 580, panel), 0.95 * 80 * 360);
  EXPECT_GT(p.Count(0, 0, 300, 720, background), 0.97 * 300 * 720);
  EXPECT_GT(p.Count(450, 352, 830, 368, oaktest::Near({0x60, 0xD0, 0x70}, 3)), 0.95 * 380 * 16);

  // A screenshot later than the run's end is reported, and the run fails.
  const std::string late = (dir / "late.png").string();
  const Result missed = Oakrill(common + " --screenshot " + late + " --at 60");
  EXPECT_EQ(missed.status, 1) << missed.output;
  EXPECT_NE(missed.output.find("was not written"), std::string::npos) << missed.output;
  EXPECT_FALSE(std::filesystem::exists(late));
  std::filesystem::remove_all(dir);
}

}  // namespace
