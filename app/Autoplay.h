#pragma once
// Plays the game from a script of timed inputs, as a person would: taps, pointer holds, named axes and
// buttons, keys, sending the app to the background and back, and the end of the run. Each step waits for
// its trigger ("at" seconds of unscaled time since the run began, "after" seconds since the previous step,
// or "when" a log line equal to the text appears), then acts. Unknown actions, keys, axes or buttons are
// errors when the script is read, not silent no-ops.
//
//   { "steps": [
//       { "when": "Activity Start", "timeout": 10 },
//       { "after": 0.5, "do": "tap", "path": "Canvas/Panel/Next" },
//       { "do": "axis", "name": "Horizontal", "value": 1 },
//       { "after": 1, "do": "press", "button": "Jump", "for": 0.2 },
//       { "do": "key", "key": "Space" },
//       { "do": "hold", "x": 640, "y": 360 }, { "after": 1, "do": "release" },
//       { "do": "background" }, { "after": 2, "do": "foreground" },
//       { "do": "expect", "log": "Activity Completed" },
//       { "do": "end" } ] }

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/input/Input.h"
#include "engine/reflect/LoadContext.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {
class GameObject;
}

namespace oak {

class AutoplayDriver final : public engine::Subsystem {
 public:
  /// Reads a script; errors (file, JSON path, what was expected) go to `errors` and nullptr comes back.
  static std::unique_ptr<AutoplayDriver> FromFile(const std::string& path, std::vector<engine::reflect::LoadError>& errors);
  static std::unique_ptr<AutoplayDriver> FromJson(const engine::reflect::Json& script, const std::string& name,
                                                  std::vector<engine::reflect::LoadError>& errors);
  ~AutoplayDriver() override;

  /// Taps an interface object: installed by the interface module (feeds the pointer at the object's
  /// screen point). Without it, a tap reaches the object as a world tap.
  using Tapper = std::function<bool(engine::GameObject&)>;
  static void SetInterfaceTapper(Tapper tapper);

  void BeginFrame() override;

  bool Finished() const { return m_finished; }
  /// True when the script asked to end the run.
  bool EndRequested() const { return m_endRequested; }
  /// True when a step failed (a "when" that timed out, a path not found, an unmet "expect").
  bool Failed() const { return !m_failure.empty(); }
  const std::string& Failure() const { return m_failure; }

  /// Finds an object by its hierarchy path "Root/Child/Grandchild" in the loaded scenes (active ones).
  static engine::GameObject* FindByPath(const std::string& path);

 private:
  struct Step;
  AutoplayDriver();
  bool Triggered(Step& step, double now);
  void Act(Step& step, double now);
  void Fail(const Step& step, const std::string& why);
  void WorldTap(engine::GameObject& go);
  void ReleasePending(double now, std::uint64_t frame);
  void ScheduleRelease(double at, std::function<void()> action);

  std::vector<Step> m_steps;
  std::string m_name;
  std::size_t m_next = 0;
  double m_lastStepTime = 0;
  std::size_t m_logMark = 0;
  std::vector<std::string> m_lines;
  engine::Log::ListenerId m_listener = 0;
  struct Release {
    double at;
    std::uint64_t frame;  ///< the frame of the press: the release comes in a later one
    std::function<void()> action;
  };
  std::vector<Release> m_releases;
  bool m_finished = false;
  bool m_endRequested = false;
  std::string m_failure;
};

}  // namespace oak
