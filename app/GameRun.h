#pragma once
// One run of the game: sets up the data folder, preferences, types and subsystems, loads the first
// scene and steps frames until the run's end (a limit, the script's end, or the game quitting).

#include <memory>
#include <string>

#include "app/Options.h"

namespace engine {
class GameWindow;
class Runtime;
}

namespace oak {

class AutoplayDriver;
class RunTrace;

/// The scene a run starts in unless --scene names another.
extern const char* const kFirstScene;

class GameRun {
 public:
  explicit GameRun(RunOptions options);
  ~GameRun();

  /// Prepares everything and loads the first scene; false (errors logged) if that fails.
  bool Start();
  /// Steps one frame; false once the run should end.
  bool Step();
  /// Runs until the end; returns the process exit code (0 fine, 1 a failure).
  int Run();

  engine::Runtime& Runtime() { return *m_runtime; }
  AutoplayDriver* Driver() { return m_driver; }
  /// The window of a window run (after Start), or nullptr.
  engine::GameWindow* Window() { return m_window.get(); }
  long long Frames() const { return m_frames; }

 private:
  bool Finished() const;

  RunOptions m_options;
  std::unique_ptr<engine::GameWindow> m_window;  ///< window runs only; outlives the runtime's GL users
  std::unique_ptr<engine::Runtime> m_runtime;
  AutoplayDriver* m_driver = nullptr;
  std::unique_ptr<RunTrace> m_trace;  ///< with --trace; after the runtime, so that its last lines are in it
  long long m_frames = 0;
};

}  // namespace oak
