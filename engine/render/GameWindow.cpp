/*
 * Opens the window, adds the renderer to the current Runtime and paces the run. Open comes first,
 * then Install; after that each frame starts with BeginFrame, which measures time and pumps
 * events, and finishes with EndFrame, which swaps and sleeps. The Runtime owns the renderer, and
 * m_renderer stays null until Install, hence the null checks around it.
 */
#include "engine/render/GameWindow.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "engine/app/Application.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/DesktopControls.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

double Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(const GameWindowOptions& options) {
  std::string error;
  std::unique_ptr<Window> window = Window::Open(options.window, error);
  if (!window) {
    Log::Error("window: " + error + " (--headless plays without a window)");
    return nullptr;
  }
  std::unique_ptr<GameWindow> w(new GameWindow());
  w->m_options = options;
  w->m_window = std::move(window);
  // The hook keeps a raw pointer. It stays valid when the unique_ptr is returned, because the
  // object itself does not move, and the window that holds the hook is owned by that object.
  w->m_window->SetKeyHook([raw = w.get()](KeyCode key) { raw->OnKey(key); });
  AudioSystem::SetBackendFactory([]() -> std::unique_ptr<AudioBackend> { return OpenAlBackend::Open(); });
  return w;
}

// The factory is a static setting that would outlive this window, so it is withdrawn here.
GameWindow::~GameWindow() { AudioSystem::SetBackendFactory(nullptr); }

bool GameWindow::Install(Runtime& runtime) {
  (void)runtime;  // the subsystems below join the current Runtime
  DesktopControls::Install();
  m_renderer = Runtime::Current().AddSubsystem(std::make_unique<RenderSystem>());
  if (!m_renderer->Ready()) return false;
  if (!m_options.screenshot.empty()) m_renderer->RequestScreenshot(m_options.screenshot, m_options.screenshotAt);
  return true;
}

bool GameWindow::BeginFrame() {
  const double now = Now();
  // The first frame has no predecessor to measure from, so m_frameSeconds keeps its initial 1/60.
  if (m_started) m_frameSeconds = now - m_frameStart;
  m_started = true;
  m_frameStart = now;
  if (m_renderer) m_renderer->RecordFrameTime(m_frameSeconds);
  const bool open = m_window->PumpEvents();
  if (m_renderer) m_renderer->SetVisible(!m_window->IsMinimised());
  return open;
}

void GameWindow::EndFrame() {
  m_window->Swap();
  const int target = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : kDefaultFrameRate;
  const double period = 1.0 / target;
  // A minimised window draws nothing; it still keeps the frame rate rather than spinning.
  const double now = Now();
  // Each deadline is counted from the previous deadline, not from now, so small delays even out.
  // At 60 frames a second the period is 16.7 ms: a frame that ends 5 ms late leaves the next one
  // 11.7 ms.
  m_nextFrame = m_nextFrame > 0 ? m_nextFrame + period : now + period;
  if (m_nextFrame < now - period) m_nextFrame = now;  // fell behind: do not rush to catch up
  if (m_nextFrame > now) std::this_thread::sleep_for(std::chrono::duration<double>(m_nextFrame - now));
}

bool GameWindow::ScreenshotMissing() const {
  if (m_options.screenshot.empty()) return false;
  // No renderer, a request still waiting and a failed write all count as missing.
  return !m_renderer || m_renderer->ScreenshotPending() || m_renderer->FailedScreenshots() > 0;
}

void GameWindow::OnKey(KeyCode key) {
  switch (key) {
    case KeyCode::F3:
      if (m_renderer) m_renderer->SetOverlay(!m_renderer->OverlayShown());
      break;
    case KeyCode::F11: m_window->SetFullscreen(!m_window->IsFullscreen()); break;
    case KeyCode::F12: SaveScreenshot(); break;
    default: break;
  }
}

void GameWindow::SaveScreenshot() {
  if (!m_renderer) return;
  const std::filesystem::path folder = Application::DataFolder() / "screenshots";
  // The lowest free number is taken, so with 001 and 002 present the next file is
  // screenshot-003.png.
  for (int n = 1; n < 100000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "screenshot-%03d.png", n);
    std::error_code ec;
    if (!std::filesystem::exists(folder / name, ec)) {
      m_renderer->RequestScreenshot((folder / name).string(), 0);
      return;
    }
  }
  Log::Warning("screenshot: the folder " + folder.string() + " is full");
}

}  // namespace engine
