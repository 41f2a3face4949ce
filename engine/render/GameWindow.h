#pragma once
// A game run in a window: the window and its renderer, the sound device, the desktop controls, the
// frame clock and its pacing, and the window run's own keys (F3 the FPS overlay, F11 full screen, F12 a
// screenshot into the data folder's "screenshots"). The app opens one before it makes its subsystems
// (so that the sound device backs the audio system) and installs it after them.

#include <memory>
#include <string>

#include "engine/render/Window.h"

namespace engine {

class RenderSystem;
class Runtime;

struct GameWindowOptions {
  WindowSettings window;
  /// A PNG of the frame at `screenshotAt` seconds of unscaled time goes here (empty: none).
  std::string screenshot;
  double screenshotAt = 0;
};

class GameWindow {
 public:
  /// Frames a second the run keeps to while Time::TargetFrameRate asks for none (vsync may hold it lower).
  static constexpr int kDefaultFrameRate = 60;

  /// Opens the window; nullptr with the reason logged when there is no display or GL. Makes the audio
  /// systems made from now on play through the sound device (silently where there is none).
  static std::unique_ptr<GameWindow> Open(const GameWindowOptions& options);
  ~GameWindow();

  /// Adds the window's subsystems to `runtime`: the desktop controls and the renderer. After the app's own.
  bool Install(Runtime& runtime);
  /// Feeds this frame's device events to the input kit; false once the player closed the window.
  bool BeginFrame();
  /// Real seconds since the previous frame began (1 / kDefaultFrameRate for the first).
  double FrameSeconds() const { return m_frameSeconds; }
  /// Shows the drawn frame, then waits out the rest of the frame's time.
  void EndFrame();
  /// A screenshot was asked for on the command line and has not been written (yet, or at all).
  bool ScreenshotMissing() const;

  Window& GetWindow() { return *m_window; }
  RenderSystem* Renderer() const { return m_renderer; }

 private:
  GameWindow() = default;
  void OnKey(KeyCode key);
  void SaveScreenshot();

  GameWindowOptions m_options;
  std::unique_ptr<Window> m_window;
  RenderSystem* m_renderer = nullptr;
  double m_frameSeconds = 1.0 / kDefaultFrameRate;
  double m_frameStart = 0;
  double m_nextFrame = 0;
  bool m_started = false;
};

}  // namespace engine
