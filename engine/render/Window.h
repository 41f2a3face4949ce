#pragma once
// The game's window: SDL2 with an OpenGL ES 3.0 context (desktop GL 3.3 core where ES is not offered),
// and the device events fed to the input kit. Mouse button 0 is the primary pointer; fingers are touches
// (several at once); keys go in by their place on the keyboard. Resizes set the Screen size;
// minimising, restoring and focus changes reach the game as Application::SetPaused. Only window runs make
// one: headless runs never initialise SDL.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/render/SdlInput.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowSettings {
  std::string title = "Oakrill";
  int width = 1280;  ///< window size in screen pixels, landscape by default
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  /// Not shown on the desktop (benchmarks and tests that only read pictures back).
  bool hidden = false;
};

class Window {
 public:
  /// Opens the window and its GL context, makes the context current and loads GL. nullptr, with the
  /// reason in `error`, when there is no display or no usable GL.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Feeds the input kit with every event since the last call. False once the player closed the window.
  bool PumpEvents();
  /// Handles one event as PumpEvents does (tests feed synthetic events through here or SDL's queue).
  void HandleEvent(const SDL_Event& event);
  /// Shows the frame drawn since the last swap.
  void Swap();

  /// Called for each key press before the game sees it (the window run's own keys: overlay, full screen).
  void SetKeyHook(std::function<void(KeyCode)> hook) { m_keyHook = std::move(hook); }
  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const { return m_fullscreen; }
  bool IsMinimised() const { return m_minimised; }
  /// Size of the GL drawable in pixels (what Screen reports).
  Vec2 DrawableSize() const;
  /// Size of the window in window coordinates (what SDL's mouse events use).
  Vec2 WindowSize() const;
  /// "OpenGL ES 3.0 Mesa ..." and the renderer's name, for the log and benchmarks.
  const std::string& Description() const { return m_description; }
  bool IsEs() const { return m_es; }
  SDL_Window* Handle() const { return m_window; }

 private:
  Window() = default;
  void HandleWindowEvent(unsigned char event);
  void UpdateScreenSize();
  void UpdatePause();
  void LetGoOfEverything();

  SDL_Window* m_window = nullptr;
  void* m_context = nullptr;
  bool m_es = true;
  bool m_fullscreen = false;
  bool m_minimised = false;
  bool m_focusLost = false;
  bool m_closed = false;
  std::string m_description;
  std::function<void(KeyCode)> m_keyHook;
  FingerNumbers m_fingers;
  int m_mouseButtonsDown = 0;
};

}  // namespace engine
