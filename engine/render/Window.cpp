/*
 * Opens the SDL window with its GL context and turns SDL events into calls on Input, Screen and
 * Application. Open tries the context kinds in turn and returns a Window only once GL is loaded.
 * From then on PumpEvents drains SDL's queue through HandleEvent, which hands window events to
 * HandleWindowEvent. Held fingers and mouse buttons are remembered between events, so that
 * minimising or losing focus can end their presses. The Screen size is kept in drawable pixels,
 * and pointer positions are converted to match.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/ui/Screen.h"

namespace engine {
namespace {

struct ContextKind {
  bool es;
  int major, minor;
};

// SDL reads these process-wide attributes while it creates the window and the context, so they
// must be set before SDL_CreateWindow. The reset clears what an earlier attempt set.
void SetContextAttributes(ContextKind kind) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// The result is also the bit position in m_mouseButtonsDown, so right (1) is held as the value 2.
// Other buttons, such as the side ones, give -1, which callers must drop before shifting by it.
int MouseButtonOf(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  // Each finger is a touch of its own; SDL's copies of touches as mouse events would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL's video: ") + SDL_GetError();
    return nullptr;
  }
  // From here on an early return runs the destructor, which frees whatever had been made by then.
  std::unique_ptr<Window> w(new Window());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::string failures;
  // The pixel format is settled when the window is created, so a failed context costs its window
  // too: each kind starts with a fresh one. Reasons pile up in `failures` and are reported only if
  // both kinds fail.
  for (ContextKind kind : {ContextKind{true, 3, 0}, ContextKind{false, 3, 3}}) {
    SetContextAttributes(kind);
    w->m_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   settings.width, settings.height, flags);
    if (!w->m_window) {
      failures += std::string(failures.empty() ? "" : "; ") + "window: " + SDL_GetError();
      continue;
    }
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (w->m_context) {
      w->m_es = kind.es;
      break;
    }
    failures += std::string(failures.empty() ? "" : "; ") + (kind.es ? "OpenGL ES 3.0: " : "OpenGL 3.3 core: ") + SDL_GetError();
    SDL_DestroyWindow(w->m_window);
    w->m_window = nullptr;
  }
  if (!w->m_context) {
    error = "cannot make an OpenGL ES 3.0 or OpenGL 3.3 context (" + failures + ")";
    return nullptr;
  }
  const char* missing = nullptr;
  // Needs the current context that SDL_GL_CreateContext has just set up, as entry points are
  // looked up for it.
  if (!gl::Load(&SDL_GL_GetProcAddress, w->m_es, missing)) {
    error = std::string("the GL context lacks ") + missing;
    return nullptr;
  }
  // Not fatal: the window opens without vsync, and the refusal is logged only if vsync was asked
  // for.
  if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0 && settings.vsync)
    Log::Info(std::string("window: no vsync here (") + SDL_GetError() + ")");
  w->m_fullscreen = settings.fullscreen;
  // The version string of an ES context already begins with "OpenGL ES", while a desktop one
  // begins with the number, hence the prefix for desktop alone.
  w->m_description = std::string(w->m_es ? "" : "OpenGL ") +
                     reinterpret_cast<const char*>(gl::api.GetString(GL_VERSION)) + " on " +
                     reinterpret_cast<const char*>(gl::api.GetString(GL_RENDERER));
  w->UpdateScreenSize();
  Log::Info("window: " + std::to_string(Screen::Width()) + "x" + std::to_string(Screen::Height()) + ", " +
            w->m_description);
  return w;
}

// Either handle may be null after a failed Open. The context goes before the window it draws to,
// and the GL function table is emptied because its pointers belonged to that context.
Window::~Window() {
  if (m_context) SDL_GL_DeleteContext(m_context);
  if (m_window) SDL_DestroyWindow(m_window);
  gl::api = gl::Api{};
  // SDL's video stays up for the rest of the process (a later window reuses it). Closing the display
  // unloads Mesa's driver, whose few lifelong allocations would then show up as leaks of no library.
}

Vec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::WindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(m_window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::UpdateScreenSize() {
  const Vec2 size = DrawableSize();
  Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
}

// Both causes count, so gaining focus while still minimised leaves the game paused.
void Window::UpdatePause() { Application::SetPaused(m_minimised || m_focusLost); }

void Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("window: cannot switch full screen: ") + SDL_GetError());
    return;
  }
  m_fullscreen = fullscreen;
  // Sets the Screen size at once, without waiting for the size event to be pumped.
  UpdateScreenSize();
}

void Window::LetGoOfEverything() {
  // Presses whose release the window will never see (focus gone mid-press) must not stay held. They end
  // off the screen, so that an interrupted press is not taken for a tap on what it was over.
  const Vec2 offScreen(-1, -1);
  for (const auto& [id, number] : m_fingers.Held()) Input::TouchUp(number, offScreen);
  m_fingers.Clear();
  // Bit n stands for button n: a mask of 5 (binary 101) releases buttons 0 and 2. The bound must
  // match the numbers MouseButtonOf gives.
  for (int button = 0; button < 3; ++button)
    if (m_mouseButtonsDown & (1 << button)) Input::PointerUp(offScreen, button);
  m_mouseButtonsDown = 0;
}

void Window::HandleWindowEvent(unsigned char event) {
  switch (event) {
    // SDL sends this for size changes made by the program as well as by the user.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      UpdateScreenSize();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      m_minimised = true;
      LetGoOfEverything();
      UpdatePause();
      break;
    case SDL_WINDOWEVENT_RESTORED:
    // A minimised window can come back maximised, so this event ends the minimised state too.
    case SDL_WINDOWEVENT_MAXIMIZED:
      m_minimised = false;
      UpdateScreenSize();
      UpdatePause();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      m_focusLost = true;
      LetGoOfEverything();
      UpdatePause();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      m_focusLost = false;
      UpdatePause();
      break;
    default:
      break;
  }
}

void Window::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: m_closed = true; break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e.window.event);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key sends further key-down events marked as repeats. Dropping them gives one hook
      // call and one PressKey for each physical press.
      if (e.key.repeat) break;
      const KeyCode key = KeyFromScancode(e.key.keysym.scancode);
      if (key == KeyCode::None) break;
      if (e.type == SDL_KEYDOWN) {
        if (m_keyHook) m_keyHook(key);
        Input::PressKey(key);
      } else {
        Input::ReleaseKey(key);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Input::PointerMove(WindowToScreen(e.motion.x, e.motion.y, WindowSize(), DrawableSize()));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = MouseButtonOf(e.button.button);
      // Mouse events that SDL makes out of touches are ignored here too, whatever the hints say,
      // since the finger cases below report those touches.
      if (e.button.which == SDL_TOUCH_MOUSEID || button < 0) break;
      const Vec2 p = WindowToScreen(e.button.x, e.button.y, WindowSize(), DrawableSize());
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        m_mouseButtonsDown |= 1 << button;
        Input::PointerDown(p, button);
      } else {
        m_mouseButtonsDown &= ~(1 << button);
        Input::PointerUp(p, button);
      }
      break;
    }
    case SDL_FINGERDOWN:
      // SDL gives finger positions as fractions of the window, so the drawable size is enough to
      // convert them, unlike mouse positions, which need the window size as well.
      Input::TouchDown(m_fingers.Down(e.tfinger.fingerId), FingerToScreen(e.tfinger.x, e.tfinger.y, DrawableSize()));
      break;
    case SDL_FINGERMOTION:
      if (int n = m_fingers.Find(e.tfinger.fingerId); n >= 0)
        Input::TouchMove(n, FingerToScreen(e.tfinger.x, e.tfinger.y, DrawableSize()));
      break;
    case SDL_FINGERUP:
      if (int n = m_fingers.Up(e.tfinger.fingerId); n >= 0)
        Input::TouchUp(n, FingerToScreen(e.tfinger.x, e.tfinger.y, DrawableSize()));
      break;
    default: break;
  }
}

// The queue is emptied even after a quit event, and m_closed is never reset, so later calls return
// false as well.
bool Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  return !m_closed;
}

void Window::Swap() { SDL_GL_SwapWindow(m_window); }

}  // namespace engine
