/*
 * Takes a game run from its options to an exit code. Start sets up the global services, then the
 * window, the runtime and its subsystems, and loads the first scene; Step advances one frame, and
 * Run repeats it until an end condition holds. The order in Start matters, because later parts use
 * what earlier ones set up. The destructor takes things down so that the runtime goes while the
 * trace, the preferences and the log file are still open.
 */
#include "app/GameRun.h"

#include "app/Autoplay.h"
#include "app/Modules.h"
#include "app/RunTrace.h"
#include "engine/app/Application.h"
#include "engine/app/Prefs.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/GameWindow.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/AdNetworkSettings.h"

namespace oak {

const char* const kFirstScene = "Boot";

GameRun::GameRun(RunOptions options) : m_options(std::move(options)) {}

GameRun::~GameRun() {
  m_runtime.reset();  // objects go with their callbacks while the stores are still open
  // After the runtime, so lines logged while objects are destroyed still reach the trace. m_driver
  // dangles from here on, since the runtime owned the driver.
  m_trace.reset();
  engine::Prefs::Close();
  engine::Log::CloseFile();
}

bool GameRun::Start() {
  if (!m_options.logFile.empty() && !engine::Log::OpenFile(m_options.logFile)) return false;
  if (!m_options.traceFile.empty() && !(m_trace = RunTrace::Open(m_options.traceFile))) return false;
  // Without a seed the generator starts from 0, so runs are repeatable by default.
  engine::Random::InitState(m_options.seed.value_or(0));
  if (!m_options.contentDir.empty()) engine::Content::SetRoot(m_options.contentDir);
  engine::Application::Reset();
  if (!m_options.dataDir.empty()) engine::Application::SetDataFolder(m_options.dataDir);
  engine::Application::SetOpener(m_options.headless ? engine::Application::LogOnlyOpener()
                                                    : engine::Application::DesktopOpener());
  engine::Prefs::OpenInDataFolder();
  engine::Input::Reset();
  if (!m_options.headless) {
    engine::GameWindowOptions window;
    window.window.fullscreen = m_options.fullscreen;
    window.screenshot = m_options.screenshot;
    window.screenshotAt = m_options.screenshotAt;
    m_window = engine::GameWindow::Open(window);  // before the subsystems: the audio system's device
    if (!m_window) return false;
  }

  RegisterAllTypes(engine::reflect::Registry::Global());
  m_runtime = std::make_unique<engine::Runtime>();

  if (!m_options.autoplay.empty()) {
    std::vector<engine::reflect::LoadError> errors;
    auto driver = AutoplayDriver::FromFile(m_options.autoplay, errors);
    if (!driver) {
      for (const auto& e : errors) engine::Log::Error(e.Format());
      return false;
    }
    // The runtime owns the driver; m_driver only points to it.
    m_driver = m_runtime->AddSubsystem(std::move(driver));
  }
  // The ad network is simulated; in a window its ads wait for the player's tap.
  const auto adsBase = m_options.headless ? engine::AdNetworkSettings() : engine::AdNetworkSettings::ForWindow();
  engine::AdNetwork::Configure(engine::AdNetworkSettings::Load(m_options.adsSettings, m_options.adsOptions, adsBase));
  InstallSubsystems(*m_runtime);
  if (m_window && !m_window->Install(*m_runtime)) return false;

  const std::string scene = m_options.scene.empty() ? kFirstScene : m_options.scene;
  return engine::SceneManager::Current().LoadNow(scene, engine::LoadSceneMode::Single) != nullptr;
}

bool GameRun::Finished() const {
  if (engine::Application::QuitRequested()) return true;
  if (m_options.frames && m_frames >= *m_options.frames) return true;
  // The tolerance absorbs rounding in the clock: at 0.9999999999 s a limit of 1 s counts as
  // reached, where an exact comparison would run one more frame.
  if (m_options.seconds && m_runtime->Clock().unscaledTime >= *m_options.seconds - 1e-9) return true;
  if (m_driver && (m_driver->EndRequested() || m_driver->Failed())) return true;
  // A script that has run out ends a run that has no limit of its own.
  if (m_driver && m_driver->Finished() && !m_options.frames && !m_options.seconds) return true;
  return false;
}

bool GameRun::Step() {
  // Checked before the frame too, so a limit of 0 frames runs none.
  if (Finished()) return false;
  // This only asks to quit: the current frame still runs to its end, and the check at the bottom
  // then stops the run.
  if (m_window && !m_window->BeginFrame()) engine::Application::Quit();
  // Without a window each frame lasts exactly 1/fps seconds, however long it really took, so game
  // time does not depend on the machine's speed.
  m_runtime->Frame(m_window ? m_window->FrameSeconds() : 1.0 / m_options.fps);
  if (m_trace) m_trace->EndFrame(*m_runtime);
  if (m_window) m_window->EndFrame();
  ++m_frames;
  return !Finished();
}

int GameRun::Run() {
  if (!Start()) return 1;
  while (Step()) {
  }
  engine::Prefs::Save();
  // A missing screenshot fails the run even when the script succeeded.
  if (m_window && m_window->ScreenshotMissing()) {
    engine::Log::Error("screenshot: " + m_options.screenshot + " was not written (the run ended before " +
                       std::to_string(m_options.screenshotAt) + " s, or writing failed)");
    return 1;
  }
  return m_driver && m_driver->Failed() ? 1 : 0;
}

}  // namespace oak
